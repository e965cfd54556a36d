#pragma once
// The tags of the bodies on a level's field: the scene builders set them, the level's
// controller reads them off what the collector swallows.

namespace corral {

inline constexpr const char* kFinishTag = "Finish";  // a collectable body
inline constexpr const char* kEnemyTag = "Enemy";    // a hostile body

}  // namespace corral

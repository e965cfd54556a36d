// The page's level layouts: laid out at the level's start (its build runs no tool of its own).
#include "content/level_layout.h"
#include "level/level_table.h"

namespace corral::content {

LevelLayout tableLayout(int level) {
  const LevelInfo& info = levelInfo(level);
  return layoutLevel(level,
                     {info.thresholds.data(), static_cast<std::size_t>(info.thresholdCount)});
}

}  // namespace corral::content

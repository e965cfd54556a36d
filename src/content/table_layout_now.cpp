// A cross build's level layouts (the page, a phone): laid out at the level's start, since the
// tool it builds cannot run on the build host.
#include "content/level_layout.h"
#include "level/level_table.h"

namespace corral::content {

LevelLayout tableLayout(int level) { return layoutLevel(level, levelInfo(level).thresholdSpan()); }

}  // namespace corral::content

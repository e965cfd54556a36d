// A native build's level layouts: laid out with the build, so a start only copies one.
#include "content/level_layout.h"

namespace corral::content {

LevelLayout tableLayout(int level) { return layoutAround(level, builtStages(level)); }

}  // namespace corral::content

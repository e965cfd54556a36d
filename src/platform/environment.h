#pragma once
// The setting a scene is drawn in: sky, sunlight and fog. The renderer takes the first active
// one it finds; a scene without one gets these defaults, a clear day.

#include <string>

#include "platform/behaviour.h"
#include "platform/ui.h"

namespace corral {

struct SceneLook {
  Color skyTop{0.42f, 0.68f, 0.97f, 1};
  Color skyHorizon{0.86f, 0.93f, 1.0f, 1};
  Color light{1.0f, 0.96f, 0.88f, 1};  // the sun's colour; the shade side takes the sky's
  Color fog{0.86f, 0.93f, 1.0f, 1};
  float fogStart = 32.0f, fogEnd = 95.0f;  // distances from the eye
  // Soft contact shadows under the bodies that stand on the ground, whose top is at groundY.
  bool contactShadows = false;
  float groundY = 0.0f;
};

class Environment : public Builtin<Environment> {
 public:
  static std::string className() { return "Environment"; }
  SceneLook look;
};

}  // namespace corral

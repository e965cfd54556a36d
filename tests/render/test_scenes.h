#pragma once
// Small scenes for the render tests, laid out as the game's are: a ground and walls, a field
// of collectable spheres, hostile cubes, the collector with its mouth, a camera behind and
// above, and the user interface of a level, the start menu and the level-complete window.

#include "platform/game_object.h"
#include "platform/mesh_renderer.h"
#include "platform/ui.h"

namespace corral {
class Engine;
}  // namespace corral

namespace corral::render_test {

inline constexpr Color kCollectable{0.30f, 0.85f, 0.35f, 1};
inline constexpr Color kHostile{0.85f, 0.15f, 0.15f, 1};
inline constexpr Color kPanel{0.98f, 0.97f, 0.93f, 1};
inline constexpr Color kButton{0.98f, 0.55f, 0.15f, 1};
inline constexpr Color kSegment{0.35f, 0.85f, 0.40f, 1};

struct FieldSpec {
  int rows = 12, cols = 10;
  float z0 = -4.0f;  // first row
  float spacing = 0.55f;
  int hostileEvery = 0;  // every n-th body hostile (0: none)
};

/// Ground, walls, bodies, collector and camera. Returns the camera object.
GameObject& buildField(Engine& e, const FieldSpec& layout = {});
/// Progress bar of `segments` with the first `filled` shown, a level title, a retry button.
void buildLevelUi(Engine& e, int segments, int filled);
/// The level-complete window: panel, title, next and exit buttons.
void buildCompleteWindow(Engine& e);
/// The start menu: title, play button, the two switches (handles at `soundX`, `vibrateX`).
void buildMenu(Engine& e, float soundX, float vibrateX);

/// UI rectangle of a named object on the screen.
Rect screenRectOf(Engine& e, std::string_view name);

}  // namespace corral::render_test

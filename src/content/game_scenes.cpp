/*
 * Builds the scene list; the menu goes in first so that a level's number is its index.
 */
#include "content/game_scenes.h"

#include "content/level_scene.h"
#include "content/scene_names.h"
#include "content/start_menu_scene.h"
#include "level/level_table.h"

namespace corral::content {

std::vector<SceneDef> gameScenes() {
  std::vector<SceneDef> scenes;
  scenes.push_back({kStartMenuScene, [](Engine& e) { buildStartMenuScene(e); }});
  // n is captured by value because the builder runs after the loop variable is gone.
  for (int n = 1; n <= kLevelCount; ++n)
    scenes.push_back({numbered("Scene", n), [n](Engine& e) { buildLevelScene(e, n); }});
  return scenes;
}

}  // namespace corral::content

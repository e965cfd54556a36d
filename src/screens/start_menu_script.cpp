#include "screens/start_menu_script.h"

#include "platform/calls.h"
#include "platform/diagnostic.h"
#include "platform/engine.h"
#include "platform/scene_registry.h"
#include "platform/settings_store.h"
#include "screens/level_range.h"

namespace corral {

void StartMenuScript::describe(ClassBuilder<StartMenuScript>& b) {
  b.op("PlayGame", &StartMenuScript::PlayGame);
}

void StartMenuScript::start() { engine().calls().call(adManager, "DisplayBanner_AD"); }

void StartMenuScript::PlayGame() {
  Engine& e = engine();
  int level = e.settings().getInt(saveLevels, 1);
  // Completing the last level stores one past it, and a hand-edited store may hold anything;
  // loading such an index would leave the player on the menu or on no scene at all.
  if (level < kFirstLevel || level > kLastLevel || !e.scenes().hasScene(level)) {
    diagnostic("stored resume level " + std::to_string(level) +
               " names no level scene; starting level " + std::to_string(kFirstLevel));
    level = kFirstLevel;
  }
  e.scenes().load(level);
}

}  // namespace corral

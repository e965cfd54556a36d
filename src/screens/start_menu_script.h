#pragma once
// The start menu: holds the game's settings keys, asks for the banner, resumes play.

#include <string>

#include "platform/behaviour.h"
#include "platform/settings_keys.h"

namespace corral {

class StartMenuScript : public Behaviour<StartMenuScript> {
 public:
  static std::string className() { return "StartMenuScript"; }
  static void describe(ClassBuilder<StartMenuScript>& b);

  // The settings keys of the whole game; readers and writers take them from here.
  static constexpr const char* Sound = keys::kSound;
  static constexpr const char* Vibrate = keys::kVibrate;
  static constexpr const char* saveLevels = keys::kHighLevel;

  /// The ad manager, asked for its banner when the menu starts.
  ComponentRef adManager;

  void start() override;
  /// Loads the stored resume level (default 1). A stored value that names no level scene
  /// (21 after the last level, or a damaged store) loads level 1 with a diagnostic.
  void PlayGame();
};

}  // namespace corral

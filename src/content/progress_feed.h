#pragma once
// Feeds the level's progress bar: the controller shows progress image j when stage j is
// reached; this makes the bar read as the player's count. Stages cleared are full, the
// current one fills with the count inside it, later ones are empty, and a label names the
// stage and writes the count against its target ("Stage 1: 37 / 43"); bodies caught after the
// win do not count on. Looks only: no call, no image shown. The segments' shown states are
// read only when the count moves (or the controller field names another one): the controller
// shows a segment in the catch that opens its stage, so a frame without a catch costs a look
// at the count.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui.h"

namespace corral {
class LevelController;
}

namespace corral::content {

/// How full segment j (1-based) is, 0..1, with `reached` the highest stage whose image is
/// shown (0: none) and `count` the bodies caught; `thresholds` are cumulative.
float progressFill(std::span<const std::int32_t> thresholds, int reached, std::int32_t count,
                   int j);
/// "Stage j: count / target of stage j" for the stage reached, the count stopping at the win
/// threshold (the last one); empty when no stage is reached.
std::string progressLabel(std::span<const std::int32_t> thresholds, int reached,
                          std::int32_t count);
/// The same, written into `out`, reusing its room.
void writeProgressLabel(std::string& out, std::span<const std::int32_t> thresholds, int reached,
                        std::int32_t count);

class ProgressFeed : public Behaviour<ProgressFeed> {
 public:
  static std::string className() { return "ProgressFeed"; }

  /// The level's controller (a LevelController).
  ComponentRef controller;
  /// The progress images in order: segments[j - 1] stands for stage j.
  std::vector<Ref<Image>> segments;
  /// The count's label.
  Ref<Image> label;

  void start() override;
  void update() override { refresh(); }

 private:
  void refresh();
  Handle controllerSeen_{};
  const LevelController* ctrl_ = nullptr;
  std::int32_t shownCount_ = -1;
  int shownReached_ = -1;
};

}  // namespace corral::content

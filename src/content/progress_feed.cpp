#include "content/progress_feed.h"

#include <algorithm>
#include <charconv>

#include "level/level_controller.h"
#include "platform/engine.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"

namespace corral::content {

float progressFill(std::span<const std::int32_t> thresholds, int reached, std::int32_t count,
                   int j) {
  if (j < reached) return 1.0f;
  if (j > reached || j < 1 || j > static_cast<int>(thresholds.size())) return 0.0f;
  const std::int32_t from = j == 1 ? 0 : thresholds[static_cast<std::size_t>(j - 2)];
  const std::int32_t to = thresholds[static_cast<std::size_t>(j - 1)];
  if (to <= from) return 1.0f;
  return std::clamp(static_cast<float>(count - from) / static_cast<float>(to - from), 0.0f, 1.0f);
}

void writeProgressLabel(std::string& out, std::span<const std::int32_t> thresholds, int reached,
                        std::int32_t count) {
  if (reached < 1 || reached > static_cast<int>(thresholds.size())) {
    out.clear();
    return;
  }
  // Into the string's own room: a frame that only swallows a body allocates nothing.
  const auto number = [&out](std::int32_t n) {
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
  };
  out.assign("Stage ");
  number(reached);
  out.append(": ");
  number(std::min(count, thresholds.back()));
  out.append(" / ");
  number(thresholds[static_cast<std::size_t>(reached - 1)]);
}

std::string progressLabel(std::span<const std::int32_t> thresholds, int reached,
                          std::int32_t count) {
  std::string out;
  writeProgressLabel(out, thresholds, reached, count);
  return out;
}

void ProgressFeed::start() {
  // Room for the longest label at once: the count's growing digits never reallocate in play.
  if (Image* l = engine().scenes().resolve(label)) l->text.reserve(64);
  refresh();
}

void ProgressFeed::refresh() {
  Engine& e = engine();
  // A handle names one component for as long as it lives, so the cast is needed only when the
  // field names another one.
  Component* c = e.scenes().resolve(controller.handle);
  if (!c) return;
  const bool newController = controller.handle != controllerSeen_;
  if (newController) {
    controllerSeen_ = controller.handle;
    ctrl_ = dynamic_cast<const LevelController*>(c);
  }
  if (!ctrl_) return;
  // The controller shows a stage's segment only in the catch that brings the count to it (and
  // sets them all in its awake, before this starts), so with the count as it was, so is the
  // stage reached: a quiet frame asks no segment.
  const std::int32_t count = ctrl_->count();
  if (count == shownCount_ && !newController) return;
  const LevelInfo& info = ctrl_->info();
  const std::span<const std::int32_t> thresholds = info.thresholdSpan();
  int reached = 0;
  for (std::size_t j = 0; j < segments.size(); ++j)
    if (const Image* img = e.scenes().resolve(segments[j]); img && img->shown())
      reached = static_cast<int>(j) + 1;
  if (count == shownCount_ && reached == shownReached_) return;
  // Within one stage the count moves only the fill of the stage's own segment.
  const bool sameStage = reached == shownReached_ && !newController;
  shownCount_ = count;
  shownReached_ = reached;
  const std::size_t from = sameStage ? static_cast<std::size_t>(std::max(reached - 1, 0)) : 0;
  const std::size_t to =
      sameStage ? std::min(static_cast<std::size_t>(reached), segments.size()) : segments.size();
  for (std::size_t j = from; j < to; ++j)
    if (Image* img = e.scenes().resolve(segments[j]))
      img->fill = progressFill(thresholds, reached, count, static_cast<int>(j) + 1);
  if (Image* l = e.scenes().resolve(label)) writeProgressLabel(l->text, thresholds, reached, count);
}

}  // namespace corral::content

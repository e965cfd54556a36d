#include "content/progress_feed.h"

#include <algorithm>
#include <cstdio>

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
  char text[64];
  std::snprintf(text, sizeof text, "Stage %d: %d / %d", reached, std::min(count, thresholds.back()),
                thresholds[static_cast<std::size_t>(reached - 1)]);
  out.assign(text);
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
  const auto* ctrl = dynamic_cast<const LevelController*>(e.scenes().resolve(controller));
  if (!ctrl) return;
  const LevelInfo& info = ctrl->info();
  const std::span<const std::int32_t> thresholds(info.thresholds.data(),
                                                 static_cast<std::size_t>(info.thresholdCount));
  int reached = 0;
  for (std::size_t j = 0; j < segments.size(); ++j)
    if (const Image* img = e.scenes().resolve(segments[j]); img && img->shown())
      reached = static_cast<int>(j) + 1;
  const std::int32_t count = ctrl->count();
  if (count == shownCount_ && reached == shownReached_) return;
  shownCount_ = count;
  shownReached_ = reached;
  for (std::size_t j = 0; j < segments.size(); ++j)
    if (Image* img = e.scenes().resolve(segments[j]))
      img->fill = progressFill(thresholds, reached, count, static_cast<int>(j) + 1);
  if (Image* l = e.scenes().resolve(label)) writeProgressLabel(l->text, thresholds, reached, count);
}

}  // namespace corral::content

#include "platform/gl/render_scale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace corral::gl {
namespace {

constexpr double kLate = 1.2;    // a window slower than this many budgets is late
constexpr double kKeptUp = 1.1;  // one at most this many budgets kept up (vsync holds it at 1)
constexpr double kStall = 0.25;  // longer periods are a hidden tab or a hitch, not load
constexpr int kRaiseHeld = 4 * RenderScale::kWindow;  // a step up that lasts this long held
// Displays refresh at one of these rates (Hz); a window's typical period, jittered by the
// moment each frame starts, is read as the nearest.
constexpr double kRefreshRates[] = {60, 72, 75, 90, 100, 120, 144, 165, 240};

int scaled(int n, double s) { return std::max(1, static_cast<int>(std::lround(n * s))); }

}  // namespace

double RenderScale::backingRatio(double deviceRatio) {
  if (!(deviceRatio > 0) || !std::isfinite(deviceRatio)) return 1;
  return std::clamp(deviceRatio, 1.0, kMaxDrawableRatio);
}

void RenderScale::setTarget(int width, int height, double pixelRatio) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (!(pixelRatio > 0) || !std::isfinite(pixelRatio)) pixelRatio = 1;
  if (width == width_ && height == height_ && pixelRatio == ratio_) return;
  // A new screen (the first, or one of another density) starts afresh; a resize keeps the
  // scale the budget found, within the new bounds.
  const bool fresh = (width_ == 1 && height_ == 1) || pixelRatio != ratio_;
  width_ = width;
  height_ = height;
  ratio_ = pixelRatio;
  const double pixels = static_cast<double>(width) * height;
  const double fewer = std::sqrt(kStartPixels / pixels);  // a large screen starts smaller
  cap_ = 1;
  floor_ = std::min({1.0, 1.0 / ratio_, fewer});
  start_ = std::clamp(std::min(kStartRatio / ratio_, fewer), floor_, cap_);
  scale_ = fresh ? start_ : std::clamp(scale_, floor_, cap_);
}

void RenderScale::learnRefresh(double median) {
  if (!(median > 0)) return;
  double best = kSlowestBudget;
  for (double hz : kRefreshRates)
    if (std::abs(std::log(median * hz)) < std::abs(std::log(median / best))) best = 1.0 / hz;
  budget_ = std::min(budget_, best);  // a display that once kept a faster pace has it
}

void RenderScale::frame(double seconds) {
  if (!(seconds > 0) || seconds > kStall) return;
  window_[windowFrames_] = seconds;
  if (sinceRaise_ >= 0) ++sinceRaise_;
  if (sinceRaise_ > kRaiseHeld) {
    sinceRaise_ = -1;
    probeWait_ = kFirstProbe;
  }
  if (++windowFrames_ < kWindow) return;
  windowFrames_ = 0;
  double sum = 0;
  for (double s : window_) sum += s;
  const double mean = sum / kWindow;
  // Only a steady window tells the display's pace: a jittery one may pair short periods with
  // long ones around the same refresh.
  double sorted[kWindow];
  std::copy(std::begin(window_), std::end(window_), sorted);
  std::sort(std::begin(sorted), std::end(sorted));
  if (sorted[kWindow * 4 / 5] <= sorted[kWindow / 5] * 1.15) learnRefresh(sorted[kWindow / 2]);

  if (mean > budget_ * kLate) {
    keptUp_ = 0;
    if (effects_) {
      effects_ = false;  // the first to give way: they cost a little on every frame
    } else if (multisample_) {
      multisample_ = false;  // then the clean edges, which cost on every scene pixel
    } else {
      if (scale_ <= floor_) return;  // the looks give way from here on, never the drawable
      scale_ = std::max(floor_, scale_ * kStep);
    }
    if (sinceRaise_ >= 0)
      probeWait_ = std::min(probeWait_ * 2, kLongestProbe);  // that step up was too far
    sinceRaise_ = -1;
    return;
  }
  if (mean > budget_ * kKeptUp || (scale_ >= cap_ && multisample_ && effects_)) {
    keptUp_ = 0;
    return;
  }
  keptUp_ += kWindow;
  if (keptUp_ < probeWait_) return;
  keptUp_ = 0;
  if (scale_ < cap_)
    scale_ = std::min(cap_, scale_ / kStep);
  else if (!multisample_)
    multisample_ = true;
  else
    effects_ = true;  // the last to come back
  sinceRaise_ = 0;
}

int RenderScale::sceneWidth() const { return scaled(width_, scale_); }
int RenderScale::sceneHeight() const { return scaled(height_, scale_); }

}  // namespace corral::gl

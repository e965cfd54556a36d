#include "platform/gl/render_scale.h"

#include <algorithm>
#include <cmath>

namespace corral::gl {
namespace {

constexpr double kLate = 1.2;    // a window slower than this many budgets is late
constexpr double kKeptUp = 1.1;  // one at most this many budgets kept up (vsync holds it at 1)
constexpr double kStall = 0.25;  // longer periods are a hidden tab or a hitch, not load
constexpr int kRaiseHeld = 4 * RenderScale::kWindow;  // a step up that lasts this long held

int scaled(int n, double s) { return std::max(1, static_cast<int>(std::lround(n * s))); }

}  // namespace

double RenderScale::backingRatio(double cssWidth, double cssHeight, double deviceRatio) {
  if (!(deviceRatio > 0) || !std::isfinite(deviceRatio)) return 1;
  const double css = std::max(1.0, cssWidth) * std::max(1.0, cssHeight);
  return std::max(1.0, std::min({deviceRatio, kMaxRatio, std::sqrt(kMaxPixels / css)}));
}

void RenderScale::setTarget(int width, int height, double pixelRatio) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (!(pixelRatio > 0) || !std::isfinite(pixelRatio)) pixelRatio = 1;
  if (width == width_ && height == height_ && pixelRatio == ratio_) return;
  const bool first = width_ == 1 && height_ == 1;
  width_ = width;
  height_ = height;
  ratio_ = pixelRatio;
  const double pixels = static_cast<double>(width) * height;
  cap_ = std::min({1.0, kMaxRatio / ratio_, std::sqrt(kMaxPixels / pixels)});
  floor_ = std::min(cap_, 1.0 / ratio_);
  // A drawable resized as asked keeps the scene's pixels: only the stretching pass goes or comes.
  scale_ =
      first ? cap_ : std::clamp(keepDensity_ > 0 ? keepDensity_ / ratio_ : scale_, floor_, cap_);
  keepDensity_ = 0;
}

void RenderScale::frame(double seconds) {
  if (!(seconds > 0) || seconds > kStall) return;
  windowSum_ += seconds;
  if (sinceRaise_ >= 0) ++sinceRaise_;
  if (sinceRaise_ > kRaiseHeld) {
    sinceRaise_ = -1;
    probeWait_ = kFirstProbe;
  }
  if (++windowFrames_ < kWindow) return;
  const double mean = windowSum_ / windowFrames_;
  windowSum_ = 0;
  windowFrames_ = 0;

  if (mean > kBudget * kLate) {
    keptUp_ = 0;
    if (effects_)
      effects_ = false;  // the first to give way: they cost a little on every frame
    else if (scale_ > floor_)
      scale_ = std::max(floor_, scale_ * kStep);
    else if (!sparse_ && ratio_ > 1)
      askSparse(true);  // the last step: the drawable itself
    else
      return;
    if (sinceRaise_ >= 0)
      probeWait_ = std::min(probeWait_ * 2, kLongestProbe);  // that step up was too far
    sinceRaise_ = -1;
    return;
  }
  if (mean > kBudget * kKeptUp || (scale_ >= cap_ && !sparse_ && effects_)) {
    keptUp_ = 0;
    return;
  }
  keptUp_ += kWindow;
  if (keptUp_ < probeWait_) return;
  keptUp_ = 0;
  if (sparse_)
    askSparse(false);  // the dense drawable again, the scene at the floor
  else if (scale_ < cap_)
    scale_ = std::min(cap_, scale_ / kStep);
  else
    effects_ = true;  // the last to come back
  sinceRaise_ = 0;
}

void RenderScale::askSparse(bool on) {
  sparse_ = on;
  keepDensity_ = scale_ * ratio_;
}

int RenderScale::sceneWidth() const { return scaled(width_, scale_); }
int RenderScale::sceneHeight() const { return scaled(height_, scale_); }

}  // namespace corral::gl

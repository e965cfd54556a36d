#pragma once
// How large the 3D scene is drawn: a fraction of the drawable, chosen for the frame budget.
// A phone's backing store can hold nine times the pixels of its CSS size, and shading all of
// them costs more than the picture gains, so the scene starts at a cap (about 1.5 million
// pixels, at most two pixels per CSS pixel), steps down while frames run late, never below
// one pixel per CSS pixel, and probes upward again when frames keep up. The user interface
// is always drawn at the full drawable, so text stays sharp whatever the scene's size.
// Stretching a small scene over a dense drawable is a full-screen pass of its own, so when
// frames still run late with the scene at its floor, a host that sizes its own drawable (the
// page's canvas) is asked for one pixel per CSS pixel: scene and drawable are then one, and
// it is asked for the dense drawable again once frames keep up. Before any of that, the
// scene's effects give way (contact shadows; they come back last): effects first, then the
// scene's resolution, then the drawable's; never the user interface.

namespace corral::gl {

class RenderScale {
 public:
  static constexpr double kBudget = 1.0 / 60.0;  // seconds per frame
  static constexpr double kMaxPixels = 1.5e6;
  static constexpr double kMaxRatio = 2.0;  // scene pixels per CSS pixel, at most
  static constexpr int kWindow = 15;        // frames averaged for one decision
  static constexpr double kStep = 0.85;     // linear factor of one step down
  static constexpr int kFirstProbe = 120;   // frames of keeping up before a step up
  static constexpr int kLongestProbe = 1800;

  /// Physical pixels per CSS pixel for a page's backing store: the device's ratio, capped at
  /// kMaxRatio and at kMaxPixels for the whole canvas, never below 1. Compositing and the UI
  /// pass cost per backing pixel, so a dense phone screen gets no more than the eye can use.
  static double backingRatio(double cssWidth, double cssHeight, double deviceRatio);
  /// The ratio the host should size its drawable at now: backingRatio(), or 1 while even the
  /// floor ran late.
  double drawableRatio(double cssWidth, double cssHeight, double deviceRatio) const {
    return sparse_ ? 1.0 : backingRatio(cssWidth, cssHeight, deviceRatio);
  }

  /// The drawable in physical pixels and its physical pixels per CSS pixel (window point).
  void setTarget(int width, int height, double pixelRatio);
  /// One frame's period in seconds, from the previous frame's start to this one's.
  void frame(double seconds);

  /// Linear factor of the drawable at which the scene is drawn, in [floor, cap].
  double scale() const { return scale_; }
  double cap() const { return cap_; }
  /// Whether the scene's effects (contact shadows) are drawn.
  bool effects() const { return effects_; }
  double floor() const { return floor_; }
  int sceneWidth() const;
  int sceneHeight() const;

 private:
  int width_ = 1, height_ = 1;
  double ratio_ = 1;
  double cap_ = 1, floor_ = 1, scale_ = 1;
  double windowSum_ = 0;
  int windowFrames_ = 0;
  int keptUp_ = 0;  // frames in a row of windows that kept up
  int probeWait_ = kFirstProbe;
  int sinceRaise_ = -1;  // frames since the last step up, -1 if it has held
  bool sparse_ = false;  // the host is asked for one pixel per CSS pixel
  bool effects_ = true;
  double keepDensity_ = 0;  // scene pixels per CSS pixel to keep through the asked resize

  void askSparse(bool on);
};

}  // namespace corral::gl

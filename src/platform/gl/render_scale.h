#pragma once
// How large the 3D scene is drawn: a fraction of the drawable, chosen for the frame budget.
// The drawable itself (and with it the user interface: text, buttons, the HUD) always has the
// screen's pixels, on a page up to three per CSS pixel, so text stays sharp whatever the
// scene costs. The scene starts at about 1.5 million pixels (at most two per CSS pixel),
// steps down while frames run late, never below one pixel per CSS pixel (on a screen larger
// than 1.5 Mpx, never below the start), and probes upward, up to the drawable's own size,
// while frames keep up. The budget is the display's refresh, read off the frames themselves:
// a page whose frames come at the display's rate is on time. Before the scene's size, its
// effects give way (contact shadows first, then multisampling), and they come back last, in
// the reverse order; never the user interface.

namespace corral::gl {

class RenderScale {
 public:
  static constexpr double kMaxDrawableRatio = 3.0;      // a page's device pixels per CSS pixel
  static constexpr double kStartPixels = 1.5e6;         // the scene's first size, at most
  static constexpr double kStartRatio = 2.0;            // scene pixels per CSS pixel at first
  static constexpr double kSlowestBudget = 1.0 / 60.0;  // a display refreshes at least this often
  static constexpr int kWindow = 15;                    // frames averaged for one decision
  static constexpr double kStep = 0.85;                 // linear factor of one step down
  static constexpr int kFirstProbe = 120;               // frames of keeping up before a step up
  static constexpr int kLongestProbe = 1800;

  /// Physical pixels per CSS pixel for a page's backing store: the device's own, at most
  /// kMaxDrawableRatio (more than the eye can use on a phone), never below 1.
  static double backingRatio(double deviceRatio);

  /// The drawable in physical pixels and its physical pixels per CSS pixel (window point).
  void setTarget(int width, int height, double pixelRatio);
  /// One frame's period in seconds, from the previous frame's start to this one's.
  void frame(double seconds);

  /// Linear factor of the drawable at which the scene is drawn, in [floor, cap].
  double scale() const { return scale_; }
  double cap() const { return cap_; }
  /// Whether the scene's effects (contact shadows) are drawn.
  bool effects() const { return effects_; }
  /// Whether the scene is multisampled (its edges smoothed).
  bool multisample() const { return multisample_; }
  double floor() const { return floor_; }
  /// Where a new drawable's scene starts.
  double start() const { return start_; }
  /// Seconds per frame the scene is held to: the display's refresh as the frames show it.
  double budget() const { return budget_; }
  int sceneWidth() const;
  int sceneHeight() const;

 private:
  int width_ = 1, height_ = 1;
  double ratio_ = 1;
  double cap_ = 1, floor_ = 1, start_ = 1, scale_ = 1;
  double budget_ = kSlowestBudget;
  double window_[kWindow] = {};
  int windowFrames_ = 0;
  int keptUp_ = 0;  // frames in a row of windows that kept up
  int probeWait_ = kFirstProbe;
  int sinceRaise_ = -1;  // frames since the last step up, -1 if it has held
  bool effects_ = true;
  bool multisample_ = true;

  void learnRefresh(double median);
};

}  // namespace corral::gl

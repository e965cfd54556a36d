#pragma once
// An image's layers (a title's outline, shadow and face; a button's shadow, edge, face, gloss
// and label) drawn once into a texture and then shown as one quad while they stay the same:
// every layer blends and runs its distance field or font lookup on each pixel, and sampling
// the font six times a pixel for a title was the UI's dearest part.

#include <cstddef>
#include <vector>

#include "platform/gl/ui_canvas.h"
#include "platform/gl/ui_geometry.h"
#include "platform/gl/ui_gpu.h"

namespace corral::gl {

class UiPictures {
 public:
  static constexpr std::size_t kMaxPictures = 32;
  static constexpr int kMaxPictureSide = 2048;          // every GLES 3 texture may be this large
  static constexpr long long kPictureTexels = 4 << 20;  // all pictures together: 16 MB
  static constexpr long long kStaleFrames = 60;         // not shown for a second: let go

  struct Mark {  // where an image's layers begin on the canvas
    std::size_t first, firstRun;
    long long pixels;
  };
  static Mark mark(const UiCanvas& canvas);

  /// The canvas's layers since `mark` become a picture's quad once the same layers were drawn
  /// in an earlier frame (`frame` counts them).
  void keep(UiCanvas& canvas, const Mark& mark, long long frame, UiGpu& gpu);
  /// Lets go of the pictures not shown for kStaleFrames.
  void dropStale(long long frame);
  /// Deletes the textures (or forgets them when the context died with them).
  void release();
  void forget() { pictures_.clear(); }

 private:
  // Vertices are relative to the picture's bottom-left pixel, runs to its first vertex.
  struct Picture {
    std::vector<UiVertex> vertices;
    std::vector<UiRun> runs;
    unsigned texture = 0;
    int width = 0, height = 0;
    long long lastFrame = 0;
    UiPolygon outline;  // where it is drawn
  };

  bool sameAsScratch(const Picture& p) const;
  void makeRoom(int width, int height);
  bool paint(Picture& p, UiGpu& gpu, Vec2 screen);
  /// The picture's quad in place of its layers, its bottom-left pixel and size `at`.
  void show(UiCanvas& canvas, const Mark& mark, const Picture& p, Rect at);

  std::vector<Picture> pictures_;
  std::vector<UiVertex> scratch_;
  std::vector<UiRun> runsScratch_;
  std::vector<Vec2> hullScratch_;
};

}  // namespace corral::gl

#pragma once
// What the renderer drew: the passes add to it, the host and the tests read it.

namespace corral::gl {

struct RenderStats {
  int drawCalls = 0;       // last frame
  int bodiesDrawn = 0;     // mesh instances sent to the GPU, last frame
  int bodiesCulled = 0;    // outside the camera's view, last frame
  int uiDrawCalls = 0;     // of drawCalls: one per run of shapes or of text, last frame
  long long uiPixels = 0;  // area of the UI's quads (its fill, blended), last frame
  int sceneWidth = 0, sceneHeight = 0;  // the 3D scene's pixels, last frame
  int sceneSamples = 0;                 // samples per scene pixel, last frame
  int shadows = 0;                      // contact shadows drawn, last frame
  long long frames = 0;
};

}  // namespace corral::gl

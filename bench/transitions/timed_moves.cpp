// A frame with 200 timed moves running (glides, doors and ground changes that start a camera
// move on every step): ns per frame and heap allocations per frame, which must be 0.

#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "platform/audio_source.h"
#include "platform/calls.h"
#include "platform/engine.h"
#include "platform/scene_registry.h"
#include "transitions/camera_follow_script.h"
#include "transitions/door_lerping.h"
#include "transitions/player_ground_change.h"
#include "transitions/player_lerping.h"

namespace corral {
namespace {

constexpr float kFrame = 1.0f / 60;
// 40 glides, 40 doors, 40 ground changes and their 80 camera moves: 200 running moves.
constexpr int kMovers = 40;

void BM_RunningTimedMoves(benchmark::State& state) {
  Engine engine;
  engine.scenes().setScenes({{"Bench", [](Engine& e) {
                                for (const char* base :
                                     {"PlayerLerpPosition", "GroundChangePosition",
                                      "CameraPosition", "DoorLerpPosition"}) {
                                  for (int k = 1; k <= 20; ++k) {
                                    std::string name(base);
                                    if (k > 1) name += std::to_string(k - 1);
                                    e.scenes().createObject(name).setPosition(
                                        {static_cast<float>(k), 1, static_cast<float>(k * 17)});
                                  }
                                }
                              }}});
  engine.loadSceneNow(0);
  std::vector<PlayerLerping*> glides;
  std::vector<DoorLerping*> doors;
  std::vector<playerGroundChange*> grounds;
  for (int i = 0; i < kMovers; ++i) {
    auto& g = engine.scenes().createObject("Collector").addComponent<PlayerLerping>();
    g.lerpTime = 1e6f;  // long enough never to end while measured
    glides.push_back(&g);
    auto& d = engine.scenes().createObject("Door").addComponent<DoorLerping>();
    d.time = 1e6f;
    doors.push_back(&d);
  }
  // Each ground change starts a camera move per frame. Camera moves of two frames keep two
  // per ground change alive, so starting and ending them goes on in every measured frame.
  auto& cam = engine.scenes().createObject("Camera").addComponent<CameraFollowScript>();
  cam.time = 2 * kFrame;
  for (int i = 0; i < kMovers; ++i) {
    auto& g = engine.scenes().createObject("Collector").addComponent<playerGroundChange>();
    g.time = 1e6f;
    g.cameraFollow = cam;
    grounds.push_back(&g);
  }
  engine.frame(kFrame);  // start: target lookups
  for (int i = 0; i < kMovers; ++i) {
    const std::string k = std::to_string(i % 20 + 1);
    engine.calls().startRoutine(*glides[static_cast<std::size_t>(i)], "LerpPlayer" + k);
    engine.calls().startRoutine(*doors[static_cast<std::size_t>(i)], "OpenDoor" + k);
    engine.calls().startRoutine(*grounds[static_cast<std::size_t>(i)], "MovePlayer" + k);
  }
  for (int i = 0; i < 120; ++i) engine.frame(kFrame);  // reach steady capacity

  std::uint64_t before = bench::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    engine.frame(kFrame);
    ++frames;
  }
  std::uint64_t allocs = bench::allocations() - before;
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["routines"] = static_cast<double>(engine.calls().runningRoutines());
}
BENCHMARK(BM_RunningTimedMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corral

BENCHMARK_MAIN();

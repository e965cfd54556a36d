#pragma once
// The built-in player (--autoplay). It plays as a person does: it only produces touches
// through the engine's input layer (touch 0 down, moving, up; at most a quick finger's pace)
// and presses buttons by tapping where they are on screen. It reads the scene to decide,
// as a person reads the screen, and the game's events for the count; it never moves objects.
//
// In a level it steers the collector over the remaining collectable bodies of its stage,
// keeping clear of hostile bodies, lifts its finger while a stage transition runs, stops
// once the level is won and presses the level-complete window's next button. On the start
// menu it presses the play button; after a loss it presses the game-over window's restart.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/autoplay_grid.h"
#include "content/level_layout.h"
#include "platform/component.h"
#include "platform/events.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/services.h"

namespace corral {

class Engine;

class AutoPlayer final : public EventSink {
 public:
  /// `overlay` (may be null): a full-screen advertisement covering the screen is looked at
  /// for a moment, then closed with its close button, as a person would.
  AutoPlayer(std::uint64_t seed, AdOverlay* overlay);

  /// Pushes this frame's touches; call before Engine::frame.
  void beforeFrame(Engine& e);

  /// The game's count, its win and scene loads, seen through the engine's events.
  void onEvent(double time, std::uint64_t frame, const Event& e) override;

  /// Fastest finger movement, pixels per second: a quick finger's pace.
  static constexpr float kMaxPixelsPerSecond = 1800.0f;

 private:
  /// A body of a stage as last read: the scene tells which bodies moved or went, and only
  /// those are read again.
  struct Seen {
    ObjectRef ref;
    std::uint32_t version = 0;  // its object's transform version when read
    Vec2 at{};
    float half = -1;    // half its collider's width (set when made); negative: it has none
    bool gone = false;  // removed: it stays in its list, skipped
  };
  struct Stage {
    std::vector<Seen> bodies;
    std::vector<Seen> hostiles;
    bool bodiesChanged = false, hostilesChanged = false;  // since the lists were last copied
  };
  /// Where a watched object's Seen is, by its handle's index.
  struct SeenAt {
    std::uint32_t stage = kNowhere;
    std::uint32_t slot = 0;
    bool hostile = false;
  };
  static constexpr std::uint32_t kNowhere = ~0u;

  struct Refs {
    ObjectRef play, next, restart, restartButton, collector;
  };

  /// Where to drive, how fast at most (pixels per second) and how far at most in one fixed
  /// step (pixels).
  struct Move {
    Vec2 aim;
    float speed;
    float stepCap;
  };
  /// A column to descend on near a threshold: the trigger's centre x, the top of the row it
  /// meets first, how many bodies that row gives, and how far away its start lies.
  struct Descent {
    float cx = 0, topZ = 0;
    int taken = 0;
    float dist = 1e9f;
  };
  /// What a planning grid was last built from: it is built again only when that changed.
  class GridInputs {
   public:
    bool same(int stage, float reach, const std::vector<Vec2>& bodies,
              const std::vector<Vec2>& hostiles) const;
    void take(int stage, float reach, const std::vector<Vec2>& bodies,
              const std::vector<Vec2>& hostiles);
    void reserve(std::size_t most);
    void release();

   private:
    int stage_ = -1;
    float reach_ = 0;
    std::vector<Vec2> bodies_, hostiles_;
  };

  void resetForScene(Engine& e);
  void dropLevelState();

  // The steps of a steering frame, in order: read the stage, choose a move (careful near a
  // threshold, else a sweep), drive the finger towards it.
  void steer(Engine& e, GameObject& collector);
  /// The stage's bodies and hostile ones that are left, into bodies_ and hostiles_; returns
  /// the bodies' half size.
  float readStage(Engine& e, int stage);
  /// Marks the bodies that went and reads again those that moved, as the scene tells.
  void takeChanges(Engine& e);
  /// Near a threshold: catches a few bodies at a time so the count lands on it exactly.
  std::optional<Move> careful(int stage, const content::Corridor& cor, bool lastStage, int toGo,
                              float half, Vec2 from);
  /// The body to head for next, sweeping the stage from its far end.
  std::optional<Move> sweep(int stage, const content::Corridor& cor, int toGo, Vec2 from);
  void drive(Engine& e, Vec2 from, const Move& m);

  // careful's steps
  void findDescents(const content::Corridor& cor, bool lastStage, int toGo, float reach);
  Descent bestDescent(float reach, Vec2 from) const;
  /// How many bodies the row first met under column `cx` gives, and its top.
  int rowUnder(float cx, float reach, float& topZ);
  bool descentStartFree(Vec2 p, float reach) const;
  /// The last catch of a stage takes that row alone and leaves its glide clear.
  bool lastCatchAlone(float cx, float topZ, float reach, int taken, bool lastStage,
                      Vec2 glide) const;
  std::optional<Move> straightToNearest(const content::Corridor& cor, float reach, Vec2 from) const;
  std::optional<Move> stepBack(const content::Corridor& cor, float reach, Vec2 from,
                               Vec2 goal) const;
  /// Distance (the larger axis) from p to the nearest body.
  float clearance(Vec2 p) const;

  /// Taps the button if it is shown; true when it acted this frame.
  bool tap(Engine& e, ObjectRef button);
  bool shownButton(Engine& e, ObjectRef button, Vec2& centre) const;
  void lift(Engine& e);
  void moveFinger(Engine& e, Vec2 delta);

  AdOverlay* overlay_;
  double adSince_ = -1;
  Random random_;
  int scene_ = -1;
  bool sceneSeen_ = false;
  // the game's state as its events tell it
  int count_ = 0;
  bool won_ = false;
  // Game time it could steer in since the last catch (transitions, windows, advertisements
  // and frames it must hold still in do not count): the watchdog's clock.
  double sinceCatch_ = 0;
  Refs refs_;
  // this level
  std::vector<Stage> stages_;
  std::vector<SeenAt> seenAt_;
  std::vector<std::int32_t> thresholds_;
  int advancesSeen_ = 0;
  bool stalled_ = false;  // no catch for a while
  double waitUntil_ = 0;
  // the finger
  bool down_ = false;
  Vec2 finger_{};
  int tapPhase_ = 0;  // 1: a tap's finger is down, it goes up next frame
  Vec2 tapAt_{};
  int cooldown_ = 0;
  float pace_ = 1440.0f;  // pixels per second while sweeping
  // The planning buffers keep their memory: a steady frame allocates nothing.
  PlanGrid sweepGrid_, carefulGrid_;
  GridInputs sweepFrom_, carefulFrom_;
  PathPlanner planner_;
  std::vector<Vec2> bodies_, hostiles_;
  int stageRead_ = -1;  // the stage bodies_ and hostiles_ hold; -1: none
  std::vector<std::size_t> order_;
  std::vector<float> column_;              // the heights of the bodies under a column (rowUnder)
  std::vector<Descent> descents_;          // the columns worth descending on (findDescents)
  int descentsToGo_ = -1;                  // the count to go they were found for; -1: none
  int mostTaken_ = 0;                      // the most bodies one of them gives
  static constexpr int kCarefulCount = 8;  // catches left to a threshold: one group at a time
  static constexpr int kSlowCount = 25;    // below this, slow enough to catch one row a step
};

}  // namespace corral

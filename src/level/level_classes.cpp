/*
 * Turns a level number known only at run time into the classes instantiated for that level at
 * compile time. A constant table holds one row of function pointers per level, and the public
 * lookups reach it through classes, which does the range check for them.
 */
#include "level/level_classes.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "level/change_ball_layer.h"
#include "level/circles_destroyer.h"
#include "level/destroyer.h"
#include "level/move_game_object.h"

namespace corral {
namespace {

struct LevelClasses {
  LevelController& (*addController)(GameObject&);
  CollectorSteering& (*addSteering)(GameObject&);
  // Points at the class-level signal shared by the level's controller and steering, so it can be
  // read before either object exists.
  std::int32_t* signal;
  void (*prepare)();
};

template <int N>
constexpr LevelClasses classesOf() {
  // These lambdas capture nothing, which lets them convert to the plain function pointers of
  // LevelClasses.
  return {[](GameObject& o) -> LevelController& { return o.addComponent<DestroyerOf<N>>(); },
          [](GameObject& o) -> CollectorSteering& { return o.addComponent<MoveGameObjectOf<N>>(); },
          &DestroyerOf<N>::level,
          [] {
            DestroyerOf<N>::staticInfo();
            MoveGameObjectOf<N>::staticInfo();
          }};
}

template <int... I>
constexpr std::array<LevelClasses, sizeof...(I)> makeTable(std::integer_sequence<int, I...>) {
  // The sequence counts from 0 and levels from 1, so level 1 lands at index 0 and classes
  // subtracts 1 again.
  return {classesOf<I + 1>()...};
}

constexpr auto kTable = makeTable(std::make_integer_sequence<int, kLevelCount>{});

const LevelClasses& classes(int n) {
  const auto& table = kTable;
  // Checked before indexing: 0 or kLevelCount + 1 throws instead of reading outside the table.
  if (n < 1 || n > kLevelCount) throw std::out_of_range("no level " + std::to_string(n));
  return table[static_cast<std::size_t>(n - 1)];
}

}  // namespace

LevelController& addLevelController(GameObject& o, int n) { return classes(n).addController(o); }
CollectorSteering& addSteering(GameObject& o, int n) { return classes(n).addSteering(o); }
std::int32_t& stageSignal(int n) { return *classes(n).signal; }

// Touches every level's classes, not just those of the level being played; the two trigger classes
// belong to no level row, so they are named separately.
void prepareLevelClasses() {
  for (const LevelClasses& c : kTable) c.prepare();
  ChangeBallLayer::staticInfo();
  CirclesDestroyer::staticInfo();
}

}  // namespace corral

// Watched objects: a reader is told once of each watched object that moved or went since it
// last asked, and never of one it does not watch.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene_registry.h"
#include "recorder.h"

namespace corral::test {
namespace {

using Names = std::vector<std::string>;

TEST(SceneWatch, ToldOnceOfEachWatchedChangeSinceItLastAsked) {
  Engine e;
  e.scenes().setScenes({{"S", [](Engine& en) {
                           GameObject& parent = en.scenes().createObject("Parent");
                           en.scenes().createObject("Child", &parent);
                           for (const char* n : {"A", "B", "Unwatched"})
                             en.scenes().createObject(n);
                         }}});
  e.loadSceneNow(0);
  SceneRegistry& s = e.scenes();
  auto obj = [&s](const char* n) { return s.find(n); };
  for (const char* n : {"Child", "A", "B"}) s.watch(*obj(n));
  s.watch(*obj("A"));  // twice is once
  // What the reader hears: the names of those still there, "freed" for the others.
  auto told = [&s] {
    Names out;
    s.takeWatchedChanges([&](ObjectRef r) {
      const GameObject* o = s.resolve(r);
      out.push_back(o ? o->name() : "freed");
    });
    return out;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    Names told;
  };
  const Step steps[] = {
      {"nothing changed", [] {}, {}},
      {"moved twice, turned: once, in the order of first change",
       [&] {
         obj("B")->setPosition({1, 0, 0});
         obj("A")->setPosition({1, 0, 0});
         obj("B")->setRotation(Quat::euler(0, 90, 0));
       },
       {"B", "A"}},
      {"an unwatched one moved",
       [&] {
         obj("Unwatched")->setPosition({2, 0, 0});
       },
       {}},
      {"moved through its parent",
       [&] {
         obj("Parent")->setPosition({0, 1, 0});
       },
       {"Child"}},
      {"moved again after it was told",
       [&] {
         obj("A")->setPosition({3, 0, 0});
       },
       {"A"}},
      {"marked for removal, then freed before it was asked",
       [&] {
         s.destroy(*obj("A"));
         e.frame(0.02f);
       },
       {"freed"}},
      {"its parent removed", [&] { s.destroy(*obj("Parent")); }, {"Child"}},
  };
  // A change the reader makes while it is told is told in the same call, not lost.
  obj("B")->setPosition({5, 0, 0});
  Names seen;
  s.takeWatchedChanges([&](ObjectRef r) {
    seen.push_back(s.resolve(r)->name());
    if (seen.size() == 1) obj("A")->setPosition({6, 0, 0});
  });
  EXPECT_EQ(seen, (Names{"B", "A"}));
  EXPECT_EQ(told(), Names{});
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(told(), step.told);
  }
  // A scene that goes takes its watch list along: nothing of it is told in the next.
  obj("B")->setPosition({4, 0, 0});
  e.loadSceneNow(0);
  EXPECT_EQ(told(), Names{});
}

}  // namespace
}  // namespace corral::test

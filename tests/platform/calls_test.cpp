// Calls by name and trigger dispatch: unknown names are a diagnostic naming class and
// operation, empty targets a quiet no-op, and removals during trigger handlers are safe.

#include "platform/calls.h"

#include <gtest/gtest.h>

#include "platform/scene_registry.h"
#include "recorder.h"

namespace corral::test {
namespace {

// Drives calls by name and trigger dispatch through logging Rec components, and checks what they
// wrote to the shared log or to stderr. The name tests ask a loaded component, or its class table
// directly, for operations that exist and that do not. The trigger tests queue reports in a
// scripted physics, run one frame and compare the filtered log, while a handler on the first Rec
// removes or disables things in the middle of the dispatch. Taking the log also empties it, so
// each comparison sees just the events since the last take.
TEST(CallsByName, UnknownNamesGiveADiagnosticNotACrash) {
  RecLogScope rec;
  Engine e;
  e.scenes().setScenes({{"S", [](Engine& en) { addRec(en, "A"); }}});
  e.loadSceneNow(0);
  Rec* a = e.scenes().find("A")->getComponent<Rec>();
  // Four ways to ask for the same missing operation. Only call and startRoutine have a result to
  // check here; for the two delayed calls the message and the pending count below are the
  // evidence.
  const std::vector<std::function<void()>> entries = {
      [&] { EXPECT_FALSE(e.calls().call(a, "Nope")); },
      [&] { e.calls().invoke(a, "Nope", 0.1f); },
      [&] { e.calls().invokeRepeating(a, "Nope", 0.0f, 0.1f); },
      [&] { EXPECT_FALSE(e.calls().startRoutine(a, "Nope")); },
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Captured afresh for each entry, so a silent one cannot pass on the message of the one
    // before.
    testing::internal::CaptureStderr();
    entries[i]();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("class Rec has no operation 'Nope'"), std::string::npos)
        << "entry " << i << ": " << err;
  }
  // No frame has run since, so a delayed call that had been queued in spite of its message would
  // still be counted here.
  EXPECT_EQ(e.calls().pendingCalls(), 0u);

  // Empty targets are quiet; a routine called as a plain operation is a diagnostic.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(e.calls().call(ComponentRef{}, "Ping"));
  e.calls().invoke(ComponentRef{}, "Ping", 0);
  e.calls().cancel(ComponentRef{}, "Ping");
  // Cancelling is quiet even with a live target and an unknown name, unlike calling. All four
  // requests share one capture, so a message from any of them fails the check.
  e.calls().cancel(a, "Nope");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(e.calls().call(a, "Steps"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("'Steps' of Rec is a routine"),
            std::string::npos);

  // The refusals have left the component usable. Only the last entry is compared, because the log
  // still holds the events of loading the scene.
  EXPECT_TRUE(e.calls().call(a, "Ping"));
  EXPECT_EQ(rec.take().back(), "A:Ping");
}

TEST(CallsByName, OperationTablesAreSortedLookups) {
  const ClassInfo& info = Rec::staticInfo();
  EXPECT_EQ(info.name(), "Rec");
  for (const char* name : {"Ping", "Pong", "Hook", "Steps"}) {
    std::uint32_t i = info.find(name);
    // Asserted before op(i) is read, since kNone is not an index into the table.
    ASSERT_NE(i, ClassInfo::kNone) << name;
    EXPECT_EQ(info.op(i).name, name);
  }
  // Lookup is by exact spelling: another case or an empty name gives kNone.
  EXPECT_EQ(info.find("ping"), ClassInfo::kNone);
  EXPECT_EQ(info.find(""), ClassInfo::kNone);
}

// A trigger "Gate" with two Rec components, and bodies "X" and "Y" reported inside it.
class TriggerTest : public ::testing::Test {
 protected:
  // Also called by hand to start a case from a fresh scene: the new engine replaces the old one,
  // while the log and the physics stay. The frame of zero length gets the starts over with, and
  // the final take drops everything logged so far.
  void SetUp() override {
    Services s;
    s.physics = &physics;
    engine = std::make_unique<Engine>(s);
    engine->scenes().setScenes({{"T", [](Engine& en) {
                                   GameObject& gate = en.scenes().createObject("Gate");
                                   // The order of adding counts: collider, first Rec, second Rec.
                                   // The table below reaches the second Rec as components()[2].
                                   gate.addComponent<Collider>().isTrigger = true;
                                   gate.addComponent<Rec>();
                                   gate.addComponent<Rec>();
                                   addRec(en, "X", true);
                                   addRec(en, "Y", true);
                                 }}});
    engine->loadSceneNow(0);
    engine->frame(0);
    rec.take();
  }
  Collider& col(const char* name) { return *engine->scenes().find(name)->getComponent<Collider>(); }
  Rec& first() { return *engine->scenes().find("Gate")->getComponent<Rec>(); }
  // Queues the reports, runs a frame long enough for one fixed step, and keeps only trigger
  // reports and disables. Starts, steps and destroys are left out, so the expected logs show just
  // who heard what before something went away.
  Log reportsOfStep(std::vector<std::pair<TriggerPhase, const char*>> reports) {
    for (auto& [phase, other] : reports) physics.report(phase, col("Gate"), col(other));
    engine->frame(0.02f);
    Log out;
    for (const std::string& s : rec.take()) {
      bool report = s.find(":enter ") != std::string::npos ||
                    s.find(":stay ") != std::string::npos || s.find(":exit ") != std::string::npos;
      if (report || s.find(":disable") != std::string::npos) out.push_back(s);
    }
    return out;
  }

  RecLogScope rec;
  ScriptedPhysics physics;
  std::unique_ptr<Engine> engine;
};

TEST_F(TriggerTest, RemovalsDuringDispatch) {
  struct Case {
    const char* what;
    std::function<void(Rec&, const char*, Collider&)> handler;
    Log expected;
  };
  const Case cases[] = {
      {"no removal: every component hears every report",
       nullptr,
       {"Gate:enter X", "Gate:enter X", "Gate:stay Y", "Gate:stay Y", "Gate:exit X",
        "Gate:exit X"}},
      {"the first handler removes the body: later components do not hear of it",
       [](Rec& r, const char*, Collider& other) {
         // The body is only marked here and goes at the removal point. That is why X:disable comes
         // after both stays of Y, and why the second Rec misses the enter and neither hears the
         // exit.
         if (other.gameObject().name() == "X") r.engine().scenes().destroy(other.gameObject());
       },
       {"Gate:enter X", "Gate:stay Y", "Gate:stay Y", "X:disable"}},
      {"the first handler removes the trigger's object: nothing more is dispatched to it",
       [](Rec& r, const char*, Collider&) { r.engine().scenes().destroy(r.gameObject()); },
       {"Gate:enter X", "Gate:disable", "Gate:disable"}},
      {"the first handler disables the second component",
       [](Rec& r, const char*, Collider&) { r.gameObject().components()[2]->setEnabled(false); },
       {"Gate:enter X", "Gate:disable", "Gate:stay Y", "Gate:exit X"}},
  };
  for (const Case& c : cases) {
    // Each handler may destroy the objects it works on, so no case can reuse the scene of the one
    // before.
    SetUp();
    first().onTrigger = c.handler;
    EXPECT_EQ(
        reportsOfStep(
            {{TriggerPhase::Enter, "X"}, {TriggerPhase::Stay, "Y"}, {TriggerPhase::Exit, "X"}}),
        c.expected)
        << c.what;
  }
}

TEST_F(TriggerTest, ReportsThroughTheEntryPointRunRemovalsAfterwards) {
  first().onTrigger = [](Rec& r, const char*, Collider& other) {
    r.engine().scenes().destroy(other.gameObject());
  };
  engine->reportTrigger(TriggerPhase::Enter, col("Gate"), col("Y"));
  // No frame is run in this test: the entry point itself carries out the removal before it
  // returns, after the handler is done with the body.
  EXPECT_EQ(engine->scenes().find("Y"), nullptr);
  Log log = rec.take();
  EXPECT_EQ(log, (Log{"Gate:enter Y", "Y:disable", "Y:destroy"}));
  // A report that names a removed collider is dropped.
  Collider& x = col("X");
  // The collider was fetched beforehand because find no longer returns an object marked for
  // removal, and col would then dereference null.
  engine->scenes().destroy(x.gameObject());
  engine->reportTrigger(TriggerPhase::Enter, col("Gate"), x);
  log = rec.take();
  EXPECT_EQ(log, (Log{"X:disable", "X:destroy"}));
}

}  // namespace
}  // namespace corral::test

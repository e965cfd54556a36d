// End to end: the real binary, headless, played by the built-in player.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "level/level_table.h"
#include "platform/particle_system.h"
#include "run_binary.h"

namespace corral::e2e {
namespace {

using nlohmann::json;

std::vector<json> trace(const std::filesystem::path& p) {
  std::vector<json> out;
  for (const std::string& l : lines(readFile(p))) out.push_back(json::parse(l));
  return out;
}

// Every level, won by the built-in player: stdout carries exactly the game's log lines, the
// count from 1 to the win and one win line; the next level is stored as the resume point.
// The same at slow frame rates: the stage transitions carry the collector the same way.
struct FrameTime {
  const char* name;
  const char* option;  // --frame-time, or empty for the default 1/60 s
  // Its fixed steps see where each catch lands: at the frame cap sixteen steps run between
  // two looks, and a body nudged into the trigger meanwhile may count just past a threshold.
  bool exactAdvances = true;
};
void PrintTo(const FrameTime& f, std::ostream* os) { *os << (*f.option ? f.option : "1/60"); }
class EveryLevel : public ::testing::TestWithParam<std::tuple<int, FrameTime>> {};

TEST_P(EveryLevel, AutoplayWinsWithExactLogAndStoresTheNextLevel) {
  const auto [n, ft] = GetParam();
  const int win = levelInfo(n).winThreshold();
  TempDir dir("level" + std::to_string(n) + ft.name);
  const std::string frameTime = *ft.option ? std::string(" --frame-time ") + ft.option : "";
  RunResult r = runCorral("--headless --level " + std::to_string(n) + frameTime +
                              " --autoplay --levels 1 --seconds 900 --data-dir " + dir.string() +
                              " --trace " + (dir / "trace.jsonl").string(),
                          dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> out = r.outLines();
  ASSERT_EQ(static_cast<int>(out.size()), win + 1);
  for (int i = 1; i <= win; ++i)
    ASSERT_EQ(out[static_cast<std::size_t>(i - 1)], "Counter..." + std::to_string(i));
  EXPECT_EQ(out.back(), "You Win..." + std::to_string(win));
  EXPECT_EQ(readFile(dir / "settings.ini"), "HighLevel=" + std::to_string(n + 1) + "\n");

  // The trace tells the same story in the game's own terms, and ends with the quit.
  std::vector<json> events = trace(dir / "trace.jsonl");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["event"], "scene_load");
  EXPECT_EQ(events.front()["name"], "Scene" + std::to_string(n));
  EXPECT_EQ(events.back()["event"], "quit");
  // Each stage advance comes exactly at its threshold, and nothing is swallowed while the
  // collector glides to the door: leftovers never reach into the next stage's count.
  int advances = 0, windows = 0, lastCount = 0;
  bool gliding = false;
  for (const json& e : events) {
    if (e["event"] == "log" && e["line"].get<std::string>().rfind("Counter...", 0) == 0) {
      lastCount = std::stoi(e["line"].get<std::string>().substr(10));
      if (ft.exactAdvances) {
        EXPECT_FALSE(gliding) << "caught " << lastCount << " during a glide";
      }
    }
    if (e["event"] == "routine" && e["class"] == "playerGroundChange") gliding = false;
    if (e["event"] == "routine" && e["object"] == "Collector" && e["class"] == "PlayerLerping") {
      ++advances;
      if (ft.exactAdvances) {
        EXPECT_EQ(lastCount, levelInfo(n).stageThreshold(advances));
      }
      gliding = true;
    }
    if (e["event"] == "call" && e["op"] == "LevelCompleteWindow") {
      ++windows;
      EXPECT_EQ(e["object"], "UiControll");
    }
  }
  EXPECT_EQ(advances, levelInfo(n).stageCount());
  EXPECT_EQ(windows, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel,
                         ::testing::Combine(::testing::Range(1, kLevelCount + 1),
                                            ::testing::Values(FrameTime{"", ""},
                                                              FrameTime{"At50ms", "0.05"},
                                                              FrameTime{"At100ms", "0.1"})),
                         [](const auto& info) {
                           return "Level" + std::to_string(std::get<0>(info.param)) +
                                  std::get<1>(info.param).name;
                         });
// At the engine's frame cap the player steers as far per second as at 60 frames a second:
// the levels whose small quotas kept it creeping, and the one it could not finish.
INSTANTIATE_TEST_SUITE_P(
    FrameCap, EveryLevel,
    ::testing::Combine(::testing::Values(8, 13),
                       ::testing::Values(FrameTime{"At333ms", "0.3333", false})),
    [](const auto& info) {
      return "Level" + std::to_string(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

TEST(GameRun, LevelTwentyLeadsToLevelOne) {
  TempDir dir("wrap");
  RunResult r = runCorral("--headless --level 20 --autoplay --levels 2 --seconds 900 --data-dir " +
                              dir.string() + " --trace " + (dir / "trace.jsonl").string(),
                          dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> seen;
  for (const json& e : trace(dir / "trace.jsonl")) {
    if (e["event"] == "scene_load")
      seen.push_back("load " + e["name"].get<std::string>() + " " + e["index"].dump());
    if (e["event"] == "setting")
      seen.push_back(e["key"].get<std::string>() + "=" + e["value"].dump());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"load Scene20 20", "HighLevel=21", "load Scene1 1",
                                            "HighLevel=2"}));
}

// One process from the start menu through all twenty levels under the default seed: every
// level is won in one go (no restart), the count running from 1 to its win each time.
TEST(GameRun, TwentyLevelsInARowFromTheStartMenu) {
  TempDir dir("twenty");
  RunResult r = runCorral(
      "--headless --level 0 --autoplay --levels 20 --seconds 4000 --progress --data-dir " +
          dir.string(),
      dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // --progress: one line per level won, and nothing else.
  const std::vector<std::string> progress = lines(r.err);
  ASSERT_EQ(progress.size(), static_cast<std::size_t>(kLevelCount)) << r.err;
  for (int n = 1; n <= kLevelCount; ++n) {
    const std::string& l = progress[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(l.rfind("corral: level " + std::to_string(n) +
                          " won: " + std::to_string(levelInfo(n).winThreshold()) + " bodies in ",
                      0),
              0u)
        << l;
    EXPECT_NE(l.find(" s of game time"), std::string::npos) << l;
  }
  std::vector<std::string> expected;
  for (int n = 1; n <= kLevelCount; ++n) {
    const int win = levelInfo(n).winThreshold();
    for (int i = 1; i <= win; ++i) expected.push_back("Counter..." + std::to_string(i));
    expected.push_back("You Win..." + std::to_string(win));
  }
  const std::vector<std::string> out = r.outLines();
  ASSERT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
  EXPECT_EQ(readFile(dir / "settings.ini"), "HighLevel=21\n");
}

TEST(GameRun, SettingsSurviveASecondRun) {
  TempDir dir("settings");
  {
    std::ofstream f(dir / "settings.ini");
    f << "SOUND=0\n";
  }
  RunResult first = runCorral(
      "--headless --level 1 --autoplay --levels 1 --seconds 900 --data-dir " + dir.string(), dir);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(readFile(dir / "settings.ini"), "SOUND=0\nHighLevel=2\n");

  // Started on the menu, the player presses play: the stored level 2 loads, without the
  // collection sound that the stored setting turned off, but with the fireworks.
  RunResult second = runCorral("--headless --autoplay --levels 1 --seconds 900 --data-dir " +
                                   dir.string() + " --trace " + (dir / "trace.jsonl").string(),
                               dir);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  std::vector<std::string> loads;
  int blocks = 0, fireworks = 0;
  for (const json& e : trace(dir / "trace.jsonl")) {
    if (e["event"] == "scene_load") loads.push_back(e["name"]);
    if (e["event"] == "sound") (e["source"] == "blocks" ? blocks : fireworks)++;
  }
  EXPECT_EQ(loads, (std::vector<std::string>{"StartMenu", "Scene2"}));
  EXPECT_EQ(blocks, 0);
  EXPECT_EQ(fireworks, 1);
  EXPECT_EQ(readFile(dir / "settings.ini"), "SOUND=0\nHighLevel=3\n");
}

TEST(GameRun, InterstitialIsClosedAndPlayGoesOn) {
  TempDir dir("ads");
  RunResult r =
      runCorral("--headless --level 1 --autoplay --levels 2 --ads fill --seconds 900 --data-dir " +
                    dir.string() + " --trace " + (dir / "trace.jsonl").string(),
                dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> seen;
  for (const json& e : trace(dir / "trace.jsonl")) {
    if (e["event"] == "ad" && e["kind"] == "interstitial" && e["action"] != "request")
      seen.push_back(e["action"]);
    if (e["event"] == "scene_load") seen.push_back(e["name"]);
    if (e["event"] == "log" && e["line"] == "Adshown") seen.push_back("Adshown");
  }
  // The second level's window asks again; the run ends right after it.
  EXPECT_EQ(seen, (std::vector<std::string>{"Scene1", "loaded", "show", "Adshown", "closed",
                                            "Scene2", "loaded", "show", "Adshown"}));
}

TEST(GameRun, TimeBoundBeforeTheLevelsEndsWithExitOne) {
  TempDir dir("bound");
  RunResult r = runCorral("--headless --level 3 --autoplay --levels 1 --seconds 5 --data-dir " +
                              dir.string() + " --stats " + (dir / "stats.json").string(),
                          dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("--seconds 5 with 0 of the 1 levels asked for won"), std::string::npos)
      << r.err;
  RunResult frames =
      runCorral("--headless --level 3 --autoplay --frames 10 --data-dir " + dir.string(), dir);
  EXPECT_EQ(frames.exitCode, 1);
  EXPECT_NE(frames.err.find("--frames 10 with 0 of the 20 levels asked for won"), std::string::npos)
      << frames.err;
  json stats = json::parse(readFile(dir / "stats.json"));
  for (const char* key :
       {"frames", "game_seconds", "wall_seconds", "frame_ms_mean", "frame_ms_p99", "frame_ms_max",
        "physics_ms_mean", "physics_ms_max", "frame_cpu_ms_mean", "frame_cpu_ms_p99",
        "frame_cpu_ms_max", "physics_cpu_ms_max", "bodies_simulated", "bodies_awake_max",
        "bodies_drawn", "draw_calls", "particles_max", "allocs_per_frame", "allocs_steady"})
    EXPECT_TRUE(stats.contains(key)) << key;
  EXPECT_EQ(stats["frames"], 300);
  EXPECT_NEAR(stats["game_seconds"].get<double>(), 5.0, 0.02);
  EXPECT_GT(stats["bodies_simulated"].get<double>(), 0);
}

// The win's fireworks run in the engine, headless too: every shell of the four emitters
// bursts into its shower, all of them alive at once.
TEST(GameRun, WinFireworksShowEveryShellsSparks) {
  TempDir dir("fireworks");
  RunResult r = runCorral("--headless --level 1 --autoplay --levels 1 --seconds 300 --data-dir " +
                              dir.string() + " --stats " + (dir / "stats.json").string(),
                          dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  json stats = json::parse(readFile(dir / "stats.json"));
  EXPECT_EQ(stats["particles_max"], 4 * 2 * ParticleSystem::kSparksPerShell);
}

// The fullest level played to its win: frames made only of swallows allocate nothing, its
// stage fields rest asleep (a few bodies awake at a time, not a stage), and the worst figures
// stand beside the means they are judged against.
TEST(GameRun, SteadyFramesAllocateNothingAndRestingFieldsSleep) {
  TempDir dir("steady");
  RunResult r = runCorral("--headless --level 17 --autoplay --levels 1 --seconds 900 --data-dir " +
                              dir.string() + " --stats " + (dir / "stats.json").string(),
                          dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  json stats = json::parse(readFile(dir / "stats.json"));
  const auto frames = stats["frames"].get<double>();
  EXPECT_GT(stats["steady_frames"].get<double>(), frames / 2);
  EXPECT_LT(stats["steady_frames"].get<double>(), frames);
  EXPECT_EQ(stats["allocs_steady"], 0);
  const auto awake = stats["bodies_awake_max"].get<double>();
  EXPECT_GT(awake, 0);
  EXPECT_LT(awake, stats["bodies_simulated"].get<double>() / 4);
  EXPECT_GE(stats["frame_ms_max"].get<double>(), stats["frame_ms_p99"].get<double>());
  EXPECT_GE(stats["frame_cpu_ms_max"].get<double>(), stats["frame_cpu_ms_p99"].get<double>());
  EXPECT_GE(stats["physics_ms_max"].get<double>(), stats["physics_step_ms_mean"].get<double>());
  EXPECT_GE(stats["physics_cpu_ms_max"].get<double>(),
            stats["physics_step_cpu_ms_mean"].get<double>());
  EXPECT_NEAR(stats["physics_steps"].get<double>(), stats["game_seconds"].get<double>() / 0.02, 2);
  // From the win to its level-complete window, 4.2 s at 60 frames a second.
  EXPECT_NEAR(stats["win_frames"].get<double>(), 4.2 * 60, 3);
  EXPECT_LE(stats["win_frame_cpu_ms_max"].get<double>(), stats["frame_cpu_ms_max"].get<double>());
}

// A --stats or --trace file that cannot be written whole fails the run with the reason; the
// run itself still plays to its end.
TEST(GameRun, AnOutputFileThatCannotBeWrittenFailsTheRun) {
  TempDir dir("full");
  for (const char* option : {"--stats", "--trace"}) {
    RunResult r = runCorral(std::string("--headless --level 1 --frames 30 --data-dir ") +
                                dir.string() + " " + option + " /dev/full",
                            dir);
    EXPECT_EQ(r.exitCode, 1) << option;
    EXPECT_NE(r.err.find("/dev/full: No space left on device"), std::string::npos)
        << option << ": " << r.err;
  }
}

// Without a display the window build says so and runs headless: one frame of the start menu,
// which has nothing to do without input, never an invisible window that runs until killed.
TEST(GameRun, WithoutADisplayItSaysSoAndRunsHeadless) {
  TempDir dir("nodisplay");
  struct Case {
    const char* env;
    const char* says;
  };
  const Case cases[] = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
       "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=",
       "neither DISPLAY nor WAYLAND_DISPLAY is set"},
  };
  for (const Case& c : cases) {
    RunResult r = runCorral("--data-dir " + dir.string(), dir, std::string(c.env) + " timeout 30");
    EXPECT_EQ(r.exitCode, 0) << c.env << ": " << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(CommandLine, BadArgumentsExitTwoWithUsage) {
  TempDir dir("cli");
  for (const char* args :
       {"--level 21", "--bogus", "--levels 2", "--ads maybe", "--frames x", "--platform ios"}) {
    RunResult r = runCorral(std::string("--headless ") + args + " --data-dir " + dir.string(), dir);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.err.find("Usage"), std::string::npos) << args << ": " << r.err;
    EXPECT_EQ(r.out, "") << args;
  }
  RunResult help = runCorral("--help", dir);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--autoplay"), std::string::npos);
}

}  // namespace
}  // namespace corral::e2e

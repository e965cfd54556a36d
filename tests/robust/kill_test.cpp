// The game is killed with SIGKILL at random moments while it stores level completions. After
// each kill the settings file holds one whole state, one the game asked to store (the trace,
// flushed before each write, tells which values those were), the other keys are kept, and the
// next run resumes at the stored level.
//
// Which of those states it is depends on the disk: levels are won faster than a loaded disk
// syncs, so a kill can find one write under way and later values still queued behind it.
//
// Half the kills fall at a uniformly random moment of the run; the other half a few hundred
// microseconds after a write has begun, where a torn file would show. The trace of a killed
// run is the temporary it was being written to (an output is renamed into place only whole).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "platform/settings_store.h"
#include "process.h"
#include "trace_lines.h"

namespace corral::robust {
namespace {

using namespace std::chrono_literals;

std::vector<int> writtenHighLevels(const TraceLines& t) {
  std::vector<int> v;
  for (const auto& e : t.events)
    if (e.value("event", "") == "setting" && e.value("key", "") == "HighLevel")
      v.push_back(e["value"]);
  return v;
}

std::size_t countWrites(const std::string& trace) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = trace.find("\"event\":\"setting\"", at)) != std::string::npos;
       ++at)
    ++n;
  return n;
}

std::string fileFor(int highLevel) {
  return "HighLevel=" + std::to_string(highLevel) + "\nSOUND=0\nVIBRATE=1\n";
}

class KillAtRandomMoments : public testing::TestWithParam<int> {};

TEST_P(KillAtRandomMoments, SettingsFileIsWholeAndTheNextRunResumesThere) {
  constexpr int kKills = 10;
  const unsigned seed = 7919u * static_cast<unsigned>(GetParam() + 1);
  std::mt19937 rng(seed);
  int killedAfterWrite = 0;
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(k));
    const bool afterWrite = k % 2 == 1;
    const auto dir = freshDir("kill-" + std::to_string(GetParam()) + "-" + std::to_string(k));
    const auto settings = dir / "settings.ini", trace = dir / "trace.jsonl";
    // Writes come quickly in the early levels; the uniform kills start anywhere.
    const int start =
        afterWrite ? 1 + static_cast<int>(rng() % 10) : 1 + static_cast<int>(rng() % 20);
    writeFile(settings, fileFor(start));

    const pid_t pid =
        // Sixty levels (past level 20: level 1 again): a run outlasts the latest kill even from
        // a high stored level on a quick machine.
        spawn({"--headless", "--level", "0", "--autoplay", "--levels", "60", "--data-dir",
               dir.string(), "--trace", trace.string(), "--seed", std::to_string(k + 1)},
              dir / "stdout.txt", dir / "stderr.txt");
    ASSERT_GT(pid, 0);
    if (afterWrite) {
      const std::size_t writes = 1 + rng() % 3;
      const auto deadline = std::chrono::steady_clock::now() + 20s;
      while (countWrites(readLive(trace)) < writes && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100us);
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1500));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1500000));
    }
    ::kill(pid, SIGKILL);
    const Exit x = wait(pid);
    ASSERT_TRUE(x.signaled && x.code == SIGKILL) << "the run ended before the kill";

    const std::vector<int> written = writtenHighLevels(parseTrace(readLive(trace)));
    if (afterWrite && !written.empty()) ++killedAfterWrite;
    std::vector<int> states{start};
    states.insert(states.end(), written.begin(), written.end());
    const std::string text = readFile(settings);
    const auto whole =
        std::find_if(states.rbegin(), states.rend(), [&](int v) { return text == fileFor(v); });
    ASSERT_NE(whole, states.rend())
        << "settings after the kill:\n"
        << text << "\nstates asked for: " << ::testing::PrintToString(states);
    const int stored = *whole;

    // The next run reads the file cleanly and resumes where it says (past level 20: level 1).
    const RunResult next =
        run({"--headless", "--level", "0", "--autoplay", "--frames", "40", "--data-dir",
             dir.string(), "--trace", (dir / "next.jsonl").string()},
            dir);
    ASSERT_FALSE(next.exit.signaled) << next.err;
    EXPECT_LE(next.exit.code, 1) << next.err;  // 1: the frame bound came before the levels' end
    EXPECT_EQ(next.err.find("malformed"), std::string::npos) << next.err;
    EXPECT_EQ(next.err.find("unreadable"), std::string::npos) << next.err;
    EXPECT_EQ(firstLevelLoaded(parseTrace(readFile(dir / "next.jsonl"))),
              stored <= 20 ? stored : 1);
    EXPECT_EQ(readFile(settings), text);
    std::filesystem::remove_all(dir);
  }
  // Some kills must really have landed after a write began, or the test proved little.
  EXPECT_GT(killedAfterWrite, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, KillAtRandomMoments, testing::Range(0, 4));

}  // namespace
}  // namespace corral::robust

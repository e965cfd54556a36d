// The signals that ask a run to stop (SIGTERM, SIGINT, SIGHUP) end it the way a quit does,
// in a window and without one: the frame finishes, the stats and the whole trace are written,
// the settings are on disk with no temporary file beside them, and the exit status is 128 +
// the signal. A reader of the log that goes away ends the run the same way (141); a standard
// output that was never open is no error.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "process.h"
#include "trace_lines.h"

namespace corral::robust {
namespace {

using namespace std::chrono_literals;

bool waitForSetting(const std::filesystem::path& trace) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (readLive(trace).find("\"event\":\"setting\"") == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(100us);
  }
  return true;
}

// What a run ended through the quit path leaves: whole stats, a whole trace ending in the
// quit, the won level stored (`stored`), and nothing else in its folder.
void expectEndedAsAQuit(const std::filesystem::path& dir, const std::string& stored) {
  const nlohmann::json s = nlohmann::json::parse(readFile(dir / "stats.json"), nullptr, false);
  ASSERT_TRUE(s.is_object()) << readFile(dir / "stats.json");
  EXPECT_GT(s.value("frames", 0), 0);
  const TraceLines t = parseTrace(readFile(dir / "trace.jsonl"));
  EXPECT_FALSE(t.tornTail);
  EXPECT_TRUE(t.bad.empty());
  ASSERT_FALSE(t.events.empty());
  EXPECT_EQ(t.events.back().value("event", ""), "quit");
  EXPECT_NE(readFile(dir / "settings.ini").find(stored), std::string::npos)
      << readFile(dir / "settings.ini");
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"settings.ini", "stats.json", "stderr.txt",
                                                    "stdout.txt", "trace.jsonl"}));
}

std::vector<std::string> runArgs(const std::filesystem::path& dir, bool window, int levels) {
  std::vector<std::string> a = {"--level",
                                "1",
                                "--autoplay",
                                "--levels",
                                std::to_string(levels),
                                "--data-dir",
                                dir.string(),
                                "--trace",
                                (dir / "trace.jsonl").string(),
                                "--stats",
                                (dir / "stats.json").string()};
  if (window) {
    a.insert(a.end(), {"--frame-time", "0.0166667"});  // as fast as it draws
  } else {
    a.push_back("--headless");
  }
  return a;
}

class StopSignal : public testing::TestWithParam<bool> {};

TEST_P(StopSignal, TheRunEndsAsAQuitDoesWithEverythingWritten) {
  const bool window = GetParam();
  if (window && !std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under render.window)";
  struct Case {
    int sig;
    const char* name;
    std::chrono::microseconds after;  // after the first settings write began
  };
  std::vector<Case> cases = {
      {SIGTERM, "SIGTERM", 0us}, {SIGINT, "SIGINT", 0us}, {SIGHUP, "SIGHUP", 0us}};
  if (!window)
    cases.insert(cases.end(), {{SIGTERM, "SIGTERM", 300us},
                               {SIGINT, "SIGINT", 300us},
                               {SIGHUP, "SIGHUP", 300us},
                               {SIGTERM, "SIGTERM", 40000us}});
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.after.count()) + " us after a write" +
                 (window ? ", window" : ", headless"));
    const auto dir = freshDir("stop-" + std::to_string(window) + "-" + std::to_string(i++));
    const pid_t pid = spawn(runArgs(dir, window, 20), dir / "stdout.txt", dir / "stderr.txt");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForSetting(dir / "trace.jsonl"));
    std::this_thread::sleep_for(c.after);
    ::kill(pid, c.sig);
    const Exit x = wait(pid);
    const std::string err = readFile(dir / "stderr.txt");
    ASSERT_FALSE(x.timedOut);
    ASSERT_FALSE(x.signaled) << "killed by the signal, nothing written";
    EXPECT_EQ(x.code, 128 + c.sig) << err;
    EXPECT_NE(err.find(std::string("stopped by ") + c.name), std::string::npos) << err;
    expectEndedAsAQuit(dir, "HighLevel=");
    std::filesystem::remove_all(dir);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, StopSignal, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Window" : "Headless"; });

TEST(StopSignal, AReaderOfTheLogThatGoesAwayEndsTheRunAsAQuitDoes) {
  struct Case {
    const char* name;
    Launch::Out out;
    int code;
  };
  for (const Case& c : {Case{"pipe closed after the first win", Launch::Out::Pipe, 128 + SIGPIPE},
                        Case{"no standard output at all", Launch::Out::Closed, 0}}) {
    SCOPED_TRACE(c.name);
    const auto dir = freshDir("pipe");
    writeFile(dir / "stdout.txt", "");
    Launch how;
    how.out = c.out;
    const Child child = spawn(runArgs(dir, false, 3), dir / "stdout.txt", dir / "stderr.txt", how);
    ASSERT_GT(child.pid, 0);
    if (child.pipe >= 0) {
      // As `| grep -m1 "You Win"` does: read up to the line, then go away.
      std::string seen;
      char buf[4096];
      while (seen.find("You Win") == std::string::npos) {
        const ssize_t n = ::read(child.pipe, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
      }
      ::close(child.pipe);
      ASSERT_NE(seen.find("You Win"), std::string::npos);
    }
    const Exit x = wait(child.pid);
    const std::string err = readFile(dir / "stderr.txt");
    ASSERT_FALSE(x.timedOut);
    ASSERT_FALSE(x.signaled) << "killed by signal " << x.code;
    EXPECT_EQ(x.code, c.code) << err;
    if (c.code == 0) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(err, "corral: the standard output was closed (broken pipe); the run ends\n");
    }
    expectEndedAsAQuit(dir, c.code == 0 ? "HighLevel=4" : "HighLevel=2");
    std::filesystem::remove_all(dir);
  }
}

// A signal that kills the run outright (no handler: SIGUSR1, SIGQUIT, SIGKILL) can leave a
// temporary of the settings writer behind; the next start sweeps it, whatever the signal.
TEST(StopSignal, AFatalSignalLeavesNoTemporaryAtTheNextStart) {
  int i = 0;
  for (int sig : {SIGUSR1, SIGQUIT, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    const auto dir = freshDir("fatal-" + std::to_string(i++));
    // A temporary the way a killed writer leaves it: named after a process that is gone.
    const pid_t pid = spawn(runArgs(dir, false, 20), dir / "stdout.txt", dir / "stderr.txt");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForSetting(dir / "trace.jsonl"));
    ::kill(pid, sig);
    const Exit x = wait(pid);
    ASSERT_TRUE(x.signaled) << "the signal did not end the run";
    writeFile(dir / ("settings.ini.tmp-" + std::to_string(pid) + "-1-7"), "HighLevel=");
    const RunResult next =
        run({"--headless", "--level", "1", "--frames", "5", "--data-dir", dir.string()}, dir);
    EXPECT_EQ(next.exit.code, 0) << next.err;
    for (const std::string& name : namesIn(dir))
      EXPECT_EQ(name.find("settings.ini.tmp"), std::string::npos) << "left behind: " << name;
    std::filesystem::remove_all(dir);
  }
}

// The suite's own bound: a run that never ends is killed and reported, not waited for.
TEST(StopSignal, ARunThatHangsIsKilledAtTheTestsTimeBound) {
  const auto dir = freshDir("hang");
  const auto t0 = std::chrono::steady_clock::now();
  const RunResult r =
      run({"--headless", "--level", "1", "--seconds", "100000000", "--data-dir", dir.string()}, dir,
          {}, 1s);
  EXPECT_TRUE(r.exit.timedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 30s);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corral::robust

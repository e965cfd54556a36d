// SIGTERM and SIGINT stop a headless run the way a quit does: the frame finishes, the stats
// and the whole trace are written, the settings are on disk with no temporary file beside
// them, and the exit status says which signal it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "process.h"
#include "trace_lines.h"

namespace corral::robust {
namespace {

using namespace std::chrono_literals;

TEST(StopSignal, TheRunEndsAsAQuitDoesWithEverythingWritten) {
  struct Case {
    int sig;
    const char* name;
    std::chrono::microseconds after;  // after the first settings write began
  };
  const Case cases[] = {{SIGTERM, "SIGTERM", 0us},
                        {SIGINT, "SIGINT", 0us},
                        {SIGTERM, "SIGTERM", 300us},
                        {SIGINT, "SIGINT", 300us},
                        {SIGTERM, "SIGTERM", 40000us}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.after.count()) + " us after a write");
    const auto dir = freshDir("stop-" + std::to_string(i++));
    const auto trace = dir / "trace.jsonl", stats = dir / "stats.json";
    const pid_t pid =
        spawn({"--headless", "--level", "1", "--autoplay", "--levels", "20", "--data-dir",
               dir.string(), "--trace", trace.string(), "--stats", stats.string()},
              dir / "stdout.txt", dir / "stderr.txt");
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (readFile(trace).find("\"event\":\"setting\"") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(100us);
    std::this_thread::sleep_for(c.after);
    ::kill(pid, c.sig);
    const Exit x = wait(pid);
    const std::string err = readFile(dir / "stderr.txt");
    ASSERT_FALSE(x.signaled) << "killed by the signal, nothing written";
    EXPECT_EQ(x.code, 128 + c.sig) << err;
    EXPECT_NE(err.find(std::string("stopped by ") + c.name), std::string::npos) << err;

    const nlohmann::json s = nlohmann::json::parse(readFile(stats), nullptr, false);
    ASSERT_TRUE(s.is_object()) << readFile(stats);
    EXPECT_GT(s.value("frames", 0), 0);
    const TraceLines t = parseTrace(readFile(trace));
    EXPECT_FALSE(t.tornTail);
    EXPECT_TRUE(t.bad.empty());
    ASSERT_FALSE(t.events.empty());
    EXPECT_EQ(t.events.back().value("event", ""), "quit");
    EXPECT_NE(readFile(dir / "settings.ini").find("HighLevel="), std::string::npos);
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
      const std::string name = f.path().filename().string();
      EXPECT_TRUE(name == "settings.ini" || name == "trace.jsonl" || name == "stats.json" ||
                  name == "stdout.txt" || name == "stderr.txt")
          << "left behind: " << name;
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace corral::robust

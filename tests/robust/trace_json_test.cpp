// --trace writes a real JSON-lines file: every line one JSON object with the game time, the
// frame and the event, in time order, over a whole won level and a quit.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "process.h"
#include "trace_lines.h"

namespace corral::robust {
namespace {

TEST(Trace, EveryLineOfAWholeRunIsAJsonObjectInTimeOrder) {
  const auto dir = freshDir("trace");
  const auto trace = dir / "trace.jsonl", stats = dir / "stats.json";
  const RunResult r =
      run({"--headless", "--level", "0", "--autoplay", "--levels", "1", "--ads", "fill",
           "--data-dir", dir.string(), "--trace", trace.string(), "--stats", stats.string()},
          dir);
  ASSERT_EQ(r.exit.code, 0) << r.err;
  const std::string text = readFile(trace);
  const TraceLines t = parseTrace(text);
  EXPECT_FALSE(t.tornTail);
  ASSERT_TRUE(t.bad.empty()) << t.bad.size() << " bad lines, first:\n" << t.bad.front();
  ASSERT_GT(t.events.size(), 100u);

  const std::set<std::string> known = {
      "scene_load", "call",  "routine",   "image", "setting", "setting_write_failed",
      "vibrate",    "sound", "particles", "ad",    "url",     "log",
      "quit"};
  std::set<std::string> seen;
  double lastTime = 0;
  std::uint64_t lastFrame = 0;
  for (const auto& e : t.events) {
    ASSERT_TRUE(e.contains("t") && e["t"].is_number()) << e.dump();
    ASSERT_TRUE(e.contains("frame") && e["frame"].is_number_unsigned()) << e.dump();
    ASSERT_TRUE(e.contains("event") && e["event"].is_string()) << e.dump();
    const std::string kind = e["event"];
    EXPECT_TRUE(known.count(kind)) << e.dump();
    seen.insert(kind);
    EXPECT_GE(e["t"].get<double>(), lastTime) << e.dump();
    EXPECT_GE(e["frame"].get<std::uint64_t>(), lastFrame) << e.dump();
    lastTime = e["t"];
    lastFrame = e["frame"];
  }
  for (const char* kind : {"scene_load", "call", "routine", "image", "setting", "sound",
                           "particles", "ad", "log", "quit"})
    EXPECT_TRUE(seen.count(kind)) << kind;
  EXPECT_EQ(t.events.back()["event"], "quit");

  // Every log line of stdout is in the trace, in order.
  std::vector<std::string> logged;
  for (const auto& e : t.events)
    if (e["event"] == "log") logged.push_back(e["line"]);
  std::string joined;
  for (const auto& l : logged) joined += l + "\n";
  EXPECT_EQ(joined, r.out);

  const auto summary = nlohmann::json::parse(readFile(stats), nullptr, false);
  EXPECT_TRUE(summary.is_object()) << readFile(stats);
  std::filesystem::remove_all(dir);
}

// "setting" is the game setting a value; whether the disk took it is a separate event, which
// comes when the write has ended and says why it failed.
TEST(Trace, AFailedSettingsWriteIsAnEventOfItsOwn) {
  const auto dir = freshDir("trace-write-failed");
  writeFile(dir / "blocker", "a file where the data folder should be");
  const auto trace = dir / "trace.jsonl";
  const RunResult r =
      run({"--headless", "--level", "1", "--autoplay", "--levels", "1", "--data-dir",
           (dir / "blocker" / "data").string(), "--trace", trace.string()},
          dir);
  ASSERT_EQ(r.exit.code, 3) << r.err;  // the win is not stored: the run says so in its status
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
  const TraceLines t = parseTrace(readFile(trace));
  std::uint64_t setAt = 0;
  std::vector<std::uint64_t> failedAt;
  for (const auto& e : t.events) {
    if (e["event"] == "setting" && e["key"] == "HighLevel" && e["value"] == 2) setAt = e["frame"];
    if (e["event"] == "setting_write_failed") {
      EXPECT_EQ(e["key"], "HighLevel") << e.dump();
      EXPECT_NE(e.value("reason", "").find("Not a directory"), std::string::npos) << e.dump();
      failedAt.push_back(e["frame"]);
    }
  }
  ASSERT_GT(setAt, 0u) << "the level's win stored no resume level";
  // The write at the win, and its one more try when the run ends.
  ASSERT_EQ(failedAt.size(), 2u);
  EXPECT_GE(failedAt[0], setAt);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corral::robust

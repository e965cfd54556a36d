// Damaged or hand-edited settings: whatever "HighLevel", "SOUND" and "VIBRATE" hold, the game
// starts, plays a sensible level, says on stderr what it made of the file, and leaves a file
// that the next start reads cleanly.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/settings_store.h"
#include "process.h"
#include "trace_lines.h"

namespace corral::robust {
namespace {

struct BadCase {
  const char* name;
  std::string file;               // settings.ini as found; "<dir>" puts a folder there
  int level;                      // the level the play button starts
  std::vector<std::string> says;  // what stderr must say; empty: nothing at all
  bool collectionSound;           // whether catching a body plays the collection sound
};

std::string binaryJunk() {
  std::mt19937 rng(5);
  std::string s(4096, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

const std::vector<std::string> kMalformed = {"malformed line", "kept as"};
const std::vector<std::string> kNoLevel = {"names no level scene; starting level 1"};

const BadCase kCases[] = {
    {"plain", "HighLevel=5\nSOUND=1\nVIBRATE=1\n", 5, {}, true},
    {"missing_lines", "", 1, {}, true},
    {"zero", "HighLevel=0\n", 1, kNoLevel, true},
    {"negative", "HighLevel=-7\n", 1, kNoLevel, true},
    {"past_the_last", "HighLevel=21\n", 1, kNoLevel, true},
    {"huge", "HighLevel=2147483647\n", 1, kNoLevel, true},
    {"smallest", "HighLevel=-2147483648\n", 1, kNoLevel, true},
    {"overflow", "HighLevel=99999999999\n", 1, kMalformed, true},
    {"not_a_number", "HighLevel=three\nSOUND=on\nVIBRATE=\n", 1, kMalformed, true},
    {"trailing_junk", "HighLevel=4x\n", 1, kMalformed, true},
    {"nul_in_line", std::string("HighLevel=6\0\n", 13), 1, kMalformed, true},
    {"torn_last_line", "SOUND=1\nHighLev", 1, kMalformed, true},
    {"binary", binaryJunk(), 1, kMalformed, true},
    {"duplicate_key",
     "HighLevel=15\nSOUND=1\nHighLevel=3\n",
     3,
     {"the key HighLevel more than once", "kept as"},
     true},
    {"byte_order_mark", "\xEF\xBB\xBFHighLevel=5\nSOUND=1\n", 5, {}, true},
    {"a_folder", "<dir>", 1, {"unreadable", "kept as"}, true},
    {"sound_two", "HighLevel=3\nSOUND=2\n", 3, {"SOUND=2 is neither 0 nor 1"}, false},
    {"sound_negative",
     "HighLevel=3\nSOUND=-1\nVIBRATE=9\n",
     3,
     {"SOUND=-1 is neither 0 nor 1", "VIBRATE=9 is neither 0 nor 1"},
     false},
    {"sound_off", "HighLevel=2\nSOUND=0\nVIBRATE=0\n", 2, {}, false},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadSettings : public testing::TestWithParam<BadCase> {};

TEST_P(BadSettings, GameStartsSensiblyAndSaysWhatItFound) {
  const BadCase& c = GetParam();
  const auto dir = freshDir(std::string("bad-") + c.name);
  const auto settings = dir / "settings.ini";
  if (c.file == "<dir>")
    std::filesystem::create_directories(settings / "inside");
  else if (!c.file.empty())
    writeFile(settings, c.file);

  // Start at the menu; the built-in player presses play and catches a few bodies.
  const auto trace = dir / "trace.jsonl";
  const RunResult r = run({"--headless", "--level", "0", "--autoplay", "--frames", "300",
                           "--data-dir", dir.string(), "--trace", trace.string()},
                          dir);
  ASSERT_FALSE(r.exit.signaled) << "signal " << r.exit.code << "\n" << r.err;
  EXPECT_LE(r.exit.code, 1) << r.err;  // 1: the frame bound came before the levels' end
  const TraceLines t = parseTrace(readFile(trace));
  EXPECT_EQ(firstLevelLoaded(t), c.level);
  // The frame bound ends the run before the levels do, and the run says so; nothing else.
  const std::string bound =
      "corral: the run reached --frames 300 with 0 of the 20 levels asked for won\n";
  if (c.says.empty()) {
    EXPECT_EQ(r.err, bound);
  }
  for (const std::string& s : c.says)
    EXPECT_NE(r.err.find(s), std::string::npos) << s << "\n" << r.err;

  int counted = 0, collectionSounds = 0;
  for (const auto& e : t.events) {
    if (e.value("event", "") == "log" && e.value("line", "").rfind("Counter...", 0) == 0) ++counted;
    if (e.value("event", "") == "sound" && e.value("source", "") == "blocks") ++collectionSounds;
  }
  ASSERT_GT(counted, 0) << "no body was caught, so the sound setting was never read";
  EXPECT_EQ(collectionSounds > 0, c.collectionSound);

  // What is left reads back without a word, and keeps every well-formed value as it was.
  testing::internal::CaptureStderr();
  SettingsStore again(settings);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  if (c.file != "<dir>") {
    std::vector<std::pair<std::string, int>> wellFormed;
    SettingsStore::parse(c.file, wellFormed);
    for (const auto& [key, value] : wellFormed) {
      EXPECT_TRUE(again.has(key)) << key;
      EXPECT_EQ(again.getInt(key, 0), value) << key;
    }
  }
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Files, BadSettings, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corral::robust

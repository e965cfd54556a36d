// The settings store: round trip, syntax-only loading, corrupt and unreadable files kept
// aside, no disk write for an unchanged value, and a writer killed mid-write.

#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "settings_files.h"

namespace corral {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int>>;

/// A string literal with its embedded NULs.
template <std::size_t N>
std::string bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

TEST(SettingsStore, RoundTripKeepsValuesAsStored) {
  TempDir dir;
  {
    SettingsStore s(dir.file());
    EXPECT_EQ(s.getInt("SOUND", 1), 1);  // nothing stored yet
    EXPECT_FALSE(fs::exists(dir.file()));
    EXPECT_TRUE(s.setInt("SOUND", 0));
    EXPECT_TRUE(s.setInt("HighLevel", 7));
    EXPECT_TRUE(s.setInt("VIBRATE", 2));  // never reinterpreted
    EXPECT_TRUE(s.setInt("HighLevel", INT_MIN));
  }
  EXPECT_EQ(readFile(dir.file()), "SOUND=0\nHighLevel=-2147483648\nVIBRATE=2\n");
  SettingsStore again(dir.file());
  EXPECT_EQ(again.getInt("SOUND", 1), 0);
  EXPECT_EQ(again.getInt("VIBRATE", 1), 2);
  EXPECT_EQ(again.getInt("HighLevel", 1), INT_MIN);
  EXPECT_EQ(again.getInt("Missing", 5), 5);
  EXPECT_EQ(again.diskWrites(), 0u);  // a clean file loads without rewriting
}

TEST(SettingsStore, UnchangedValueTouchesNoDisk) {
  TempDir dir;
  SettingsStore s(dir.file());
  int notified = 0;
  s.setObserver([](void* n, std::string_view, int) { ++*static_cast<int*>(n); }, &notified);
  ASSERT_TRUE(s.setInt("SOUND", 0));
  fs::remove(dir.file());
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(s.setInt("SOUND", 0));  // a sliding switch
  EXPECT_FALSE(fs::exists(dir.file()));
  EXPECT_EQ(s.diskWrites(), 1u);
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(s.setInt("SOUND", 1));
  EXPECT_EQ(readFile(dir.file()), "SOUND=1\n");
  EXPECT_EQ(notified, 2);
}

TEST(SettingsStore, ParseChecksSyntaxOnly) {
  struct Case {
    std::string text;
    Entries entries;
    int bad;
  };
  const Case cases[] = {
      {"SOUND=1\nVIBRATE=0\n", {{"SOUND", 1}, {"VIBRATE", 0}}, 0},
      {"  SOUND = 2 \r\n", {{"SOUND", 2}}, 0},
      {"# note\n\nHighLevel=0021", {{"HighLevel", 21}}, 0},
      {"SOUND=1\nSOUND=0\n", {{"SOUND", 0}}, 0},
      {"W=-2147483648\nV=+3\nU=2147483647", {{"W", INT_MIN}, {"V", 3}, {"U", INT_MAX}}, 0},
      {"junk\n=5\nA B=1\nX=1.5\nY=\nZ=2147483648\nQ=1=2\nR=0x10\nSOUND=1", {{"SOUND", 1}}, 8},
      {bytes("\0\xff\xfe binary\n"), {}, 1},
      {"\xEF\xBB\xBFHighLevel=5\nSOUND=0\n", {{"HighLevel", 5}, {"SOUND", 0}}, 0},  // editor's BOM
      {"\xEF\xBB\xBF", {}, 0},
      {"A=1\n\xEF\xBB\xBF"
       "B=2\n",
       {{"A", 1}},
       1},  // not a first line: no key starts so
  };
  for (const Case& c : cases) {
    Entries got;
    EXPECT_EQ(SettingsStore::parse(c.text, got), c.bad) << c.text;
    EXPECT_EQ(got, c.entries) << c.text;
  }
}

TEST(SettingsStore, CorruptFileIsKeptAsideAndPlayGoesOnWithDefaults) {
  struct Case {
    const char* what;
    std::string text;
    Entries kept;
  };
  const Case cases[] = {
      {"binary garbage", bytes("\x00\x01\xff\x7f garbage\n\x13\x37"), {}},
      {"a hand edit with junk lines",
       "SOUND=0\nthis is junk\nHighLevel=5\nVIBRATE=yes\n",
       {{"SOUND", 0}, {"HighLevel", 5}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.path / "settings.ini.bad", "an older aside");
    writeFile(dir.file(), c.text);
    testing::internal::CaptureStderr();
    SettingsStore s(dir.file());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.entries(), c.kept) << c.what;
    EXPECT_EQ(s.getInt("VIBRATE", 1), 1) << c.what;
    EXPECT_NE(err.find("settings.ini.bad-2"), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(readFile(dir.path / "settings.ini.bad-2"), c.text) << c.what;
    EXPECT_EQ(readFile(dir.path / "settings.ini.bad"), "an older aside") << c.what;
    // The file now holds what was kept, and the next start reports nothing.
    testing::internal::CaptureStderr();
    SettingsStore next(dir.file());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    EXPECT_EQ(next.entries(), c.kept) << c.what;
  }
}

TEST(SettingsStore, UnreadableFileIsKeptAside) {
  TempDir dir;
  fs::create_directory(dir.file());  // not a file at all
  testing::internal::CaptureStderr();
  SettingsStore s(dir.file());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("unreadable"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_directory(dir.path / "settings.ini.bad"));
  EXPECT_EQ(s.getInt("SOUND", 1), 1);
  EXPECT_TRUE(s.setInt("SOUND", 0));
  EXPECT_EQ(readFile(dir.file()), "SOUND=0\n");
}

TEST(SettingsStore, FailedWriteIsReportedAndTheValueKept) {
  TempDir dir;
  writeFile(dir.path / "blocker", "a file where the folder should be");
  SettingsStore s(dir.path / "blocker" / "settings.ini");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(s.setInt("SOUND", 0));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
  EXPECT_EQ(s.getInt("SOUND", 1), 0);
}

// A temporary whose writer is gone is swept; one whose writer still runs (a second instance
// of the game on the same folder, between writing and renaming) is left to it.
TEST(SettingsStore, StaleTemporaryFileIsIgnoredAndReplaced) {
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = "settings.ini.tmp-" + std::to_string(gone) + "-7";
  const std::string running = "settings.ini.tmp-" + std::to_string(::getppid()) + "-3";
  TempDir dir;
  writeFile(dir.file(), "SOUND=0\n");
  writeFile(dir.path / "settings.ini.tmp", "SOUND=1\nHALF");  // left by a killed writer
  writeFile(dir.path / dead, "SOUND=1\nHA");
  writeFile(dir.path / running, "SOUND=1\n");
  writeFile(dir.path / "settings.ini.tmp-x-1", "SOUND=1\n");  // not a writer's name
  SettingsStore s(dir.file());
  EXPECT_EQ(s.getInt("SOUND", 1), 0);
  EXPECT_TRUE(s.setInt("VIBRATE", 0));
  EXPECT_EQ(readFile(dir.file()), "SOUND=0\nVIBRATE=0\n");
  EXPECT_EQ(namesIn(dir.path), (std::vector<std::string>{"settings.ini", running}));
}

// A child process rewrites a large store as fast as it can and is killed at some moment;
// whatever moment that is, the file on disk is one whole state.
TEST(SettingsStore, WriterKilledMidWriteLeavesAWholeFile) {
  constexpr int kKeys = 2000;
  Entries initial;
  for (int k = 0; k < kKeys; ++k) initial.emplace_back("K" + std::to_string(k), 0);
  for (int delayMs : {0, 3, 10}) {
    TempDir dir;
    writeFile(dir.file(), SettingsStore::serialize(initial));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SettingsStore s(dir.file());
      for (int round = 1;; ++round)
        for (int k = 0; k < kKeys; ++k) s.setInt("K" + std::to_string(k), round);
    }
    // Kill it a little after its first write has landed, in the middle of later ones.
    const std::string start = SettingsStore::serialize(initial);
    for (int i = 0; i < 5000 && readFile(dir.file()) == start; ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::string text = readFile(dir.file());
    ASSERT_FALSE(text.empty()) << delayMs;
    EXPECT_EQ(text.back(), '\n') << delayMs;
    Entries got;
    EXPECT_EQ(SettingsStore::parse(text, got), 0) << delayMs;
    // One whole state: every key, in order, a prefix at round r and the rest at r - 1.
    ASSERT_EQ(static_cast<int>(got.size()), kKeys) << delayMs;
    const int top = got.front().second;
    bool lower = false;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].first, "K" + std::to_string(k)) << delayMs;
      if (got[k].second != top) lower = true;
      EXPECT_EQ(got[k].second, lower ? top - 1 : top) << delayMs << " key " << k;
    }

    testing::internal::CaptureStderr();
    SettingsStore reopened(dir.file());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << delayMs;
    EXPECT_EQ(reopened.entries(), got);
  }
}

// Another storage (the browser's localStorage): the same text goes there whole on each
// change, malformed stored text is kept aside and cleaned, a failed write is reported.
struct MemoryStorage final : SettingsStorage {
  std::optional<std::string>* slot;
  std::string* aside;
  bool fail = false;
  bool asideFails = false;
  bool untouchable = false;
  int writes = 0;
  MemoryStorage(std::optional<std::string>* s, std::string* a) : slot(s), aside(a) {}
  Found read(std::string& text, std::string& note) override {
    if (untouchable) {
      note = "cannot read it";
      return Found::Untouchable;
    }
    if (!*slot) return Found::Nothing;
    text = **slot;
    return Found::Text;
  }
  Written write(const std::string& text, std::string& why) override {
    ++writes;
    if (fail) {
      why = "storage full";
      return Written::Failed;
    }
    *slot = text;
    return Written::Done;
  }
  std::string keepAside(const std::string& text, std::string& why) override {
    if (asideFails) {
      why = "no room for a copy";
      return {};
    }
    *aside = text;
    return "aside";
  }
  std::string name() const override { return "memory"; }
};

TEST(SettingsStore, StorageSeamKeepsTheFileStoresRules) {
  std::optional<std::string> slot;
  std::string aside;
  {
    auto storage = std::make_unique<MemoryStorage>(&slot, &aside);
    MemoryStorage* raw = storage.get();
    SettingsStore s(std::move(storage));
    EXPECT_FALSE(s.has("HighLevel"));
    EXPECT_TRUE(s.setInt("HighLevel", 2));
    EXPECT_TRUE(s.setInt("SOUND", 0));
    EXPECT_TRUE(s.setInt("SOUND", 0));  // unchanged: not written again
    EXPECT_EQ(raw->writes, 2);
    EXPECT_EQ(slot, "HighLevel=2\nSOUND=0\n");
    raw->fail = true;
    EXPECT_FALSE(s.setInt("VIBRATE", 1));
    EXPECT_EQ(s.getInt("VIBRATE", 0), 1);  // held in memory; the stored text is the old one
    EXPECT_EQ(slot, "HighLevel=2\nSOUND=0\n");
  }
  SettingsStore reloaded(std::make_unique<MemoryStorage>(&slot, &aside));
  EXPECT_EQ(reloaded.getInt("HighLevel", 0), 2);
  EXPECT_EQ(reloaded.getInt("SOUND", 1), 0);
  EXPECT_TRUE(aside.empty());

  slot = "HighLevel=7\nSOUND=x\n";
  SettingsStore cleaned(std::make_unique<MemoryStorage>(&slot, &aside));
  EXPECT_EQ(cleaned.getInt("HighLevel", 0), 7);
  EXPECT_FALSE(cleaned.has("SOUND"));
  EXPECT_EQ(aside, "HighLevel=7\nSOUND=x\n");
  EXPECT_EQ(slot, "HighLevel=7\n");
}

// Stored settings that cannot be read, or damaged ones whose copy cannot be kept, are the
// only record of the player's progress: nothing may replace them during the run, and the
// trace hears of every value that was set but not stored, with the reason.
TEST(SettingsStore, WhatCannotBeKeptSafeIsNeverReplaced) {
  struct Case {
    const char* what;
    bool untouchable, asideFails;
    std::string says;
  };
  const Case cases[] = {
      {"unreadable", true, false, "nothing is saved this run"},
      {"damaged, copy refused", false, true,
       "no copy of it could be kept aside (no room for a copy)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<std::string> slot = "HighLevel=9\njunk\n";
    std::string aside;
    auto storage = std::make_unique<MemoryStorage>(&slot, &aside);
    storage->untouchable = c.untouchable;
    storage->asideFails = c.asideFails;
    MemoryStorage* raw = storage.get();
    testing::internal::CaptureStderr();
    SettingsStore s(std::move(storage));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_NE(err.find("left as it is"), std::string::npos) << err;
    EXPECT_FALSE(s.frozen().empty());

    std::vector<std::string> set, failed;
    struct Seen {
      std::vector<std::string>*set, *failed;
    } seen{&set, &failed};
    s.setObserver(
        [](void* p, std::string_view k, int) { static_cast<Seen*>(p)->set->emplace_back(k); },
        &seen);
    s.setFailureObserver(
        [](void* p, std::string_view k, std::string_view why) {
          static_cast<Seen*>(p)->failed->push_back(std::string(k) + ": " + std::string(why));
        },
        &seen);
    EXPECT_FALSE(s.setInt("HighLevel", 3));
    EXPECT_EQ(s.getInt("HighLevel", 1), 3);  // play goes on from memory
    EXPECT_EQ(raw->writes, 0);
    EXPECT_EQ(slot, "HighLevel=9\njunk\n");
    EXPECT_EQ(set, std::vector<std::string>{"HighLevel"});
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], "HighLevel: " + s.frozen());
  }
}

TEST(SettingsStore, FailedWriteIsReportedWithItsReasonAndTriedAgainAtTheFlush) {
  std::optional<std::string> slot;
  std::string aside;
  auto storage = std::make_unique<MemoryStorage>(&slot, &aside);
  storage->fail = true;
  MemoryStorage* raw = storage.get();
  SettingsStore s(std::move(storage));
  std::vector<std::string> failed;
  s.setFailureObserver(
      [](void* p, std::string_view k, std::string_view why) {
        static_cast<std::vector<std::string>*>(p)->push_back(std::string(k) + ": " +
                                                             std::string(why));
      },
      &failed);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(s.setInt("SOUND", 0));
  EXPECT_TRUE(s.setInt("SOUND", 0));  // unchanged: no write, no report
  EXPECT_NE(testing::internal::GetCapturedStderr().find("storage full"), std::string::npos);
  EXPECT_EQ(failed, std::vector<std::string>{"SOUND: storage full"});
  EXPECT_EQ(s.diskWrites(), 0u);
  // The quit's flush tries the unsaved value once more; the storage has room again.
  raw->fail = false;
  s.flush();
  EXPECT_EQ(slot, "SOUND=0\n");
  EXPECT_EQ(s.diskWrites(), 1u);
  s.flush();  // nothing left to try
  EXPECT_EQ(raw->writes, 2);
}

// A key given twice: play uses the later value, as before, but the earlier one is not lost
// without a word: the whole text is kept aside, and stderr names the key, before the cleaned
// text replaces it. A duplicate written by someone else during the run is kept aside by the
// next save the same way.
TEST(SettingsStore, ADuplicateKeyIsKeptAsideAndNamedBeforeAnythingReplacesIt) {
  std::optional<std::string> slot = "HighLevel=15\nSOUND=0\nHighLevel=3\n";
  std::string aside;
  testing::internal::CaptureStderr();
  SettingsStore s(std::make_unique<MemoryStorage>(&slot, &aside));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.getInt("HighLevel", 1), 3);
  EXPECT_NE(err.find("the key HighLevel more than once"), std::string::npos) << err;
  EXPECT_NE(err.find("kept as aside"), std::string::npos) << err;
  EXPECT_EQ(aside, "HighLevel=15\nSOUND=0\nHighLevel=3\n");
  EXPECT_EQ(slot, "HighLevel=3\nSOUND=0\n");

  slot = "HighLevel=3\nSOUND=1\nSOUND=0\n";  // another writer, during the run
  testing::internal::CaptureStderr();
  EXPECT_TRUE(s.setInt("VIBRATE", 0));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the key SOUND more than once"),
            std::string::npos);
  EXPECT_EQ(aside, "HighLevel=3\nSOUND=1\nSOUND=0\n");
  EXPECT_EQ(slot, "HighLevel=3\nSOUND=0\nVIBRATE=0\n");
}

}  // namespace
}  // namespace corral

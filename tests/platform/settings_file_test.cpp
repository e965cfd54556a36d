// The settings file on disk: what is not a settings file is never read nor waited for, what
// cannot be read is never replaced, a damaged file is rewritten only once its copy is whole,
// and writes go through links and leave no temporary file.

#include "platform/settings_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "settings_files.h"

namespace corral {
namespace {

namespace fs = std::filesystem;

bool hasTemporary(const fs::path& dir) {
  for (const auto& name : namesIn(dir))
    if (name.find(".tmp") != std::string::npos) return true;
  return false;
}

// A hang (a pipe opened for reading) ends the test program instead of the whole run.
struct Watchdog {
  explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
  ~Watchdog() { ::alarm(0); }
};

TEST(SettingsFile, WhatIsNoSettingsFileIsMovedAsideUnread) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* says;
    std::function<bool(const fs::path&)> asideIsIt;
  };
  const std::string big(SettingsFile::kMaxBytes + 1, '#');
  const Case cases[] = {
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "a named pipe", [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "a device", [](const fs::path& p) { return fs::read_symlink(p) == "/dev/zero"; }},
      {"oversized", [&](const fs::path& p) { writeFile(p, big); }, "larger than 1 MB",
       [&](const fs::path& p) { return fs::file_size(p) == big.size(); }},
      {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "a folder",
       [](const fs::path& p) { return fs::is_directory(p / "inside"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir.file());
    Watchdog dog(20);
    testing::internal::CaptureStderr();
    SettingsStore s(dir.file());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("unreadable (") + c.says + "); kept as"), std::string::npos)
        << err;
    EXPECT_TRUE(s.entries().empty());
    EXPECT_TRUE(s.frozen().empty());
    EXPECT_TRUE(c.asideIsIt(dir.path / "settings.ini.bad"));
    EXPECT_TRUE(s.setInt("SOUND", 0));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file())));
    EXPECT_EQ(readFile(dir.file()), "SOUND=0\n");
  }
}

// Tests run as root, who reads anything: the store runs as nobody in a child process.
TEST(SettingsFile, FileThatMayNotBeReadIsLeftAsItIsAndNeverReplaced) {
  TempDir dir;
  fs::permissions(dir.path, fs::perms::all);
  writeFile(dir.file(), "HighLevel=12\n");
  fs::permissions(dir.file(), fs::perms::none);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0)
      ::_exit(3);
    SettingsStore s(dir.file());
    const bool frozen = !s.frozen().empty();
    const bool refused = !s.setInt("HighLevel", 2);
    ::_exit(frozen && refused && s.getInt("HighLevel", 1) == 2 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the store did not hold back its writes";
  EXPECT_EQ(readFile(dir.file()), "HighLevel=12\n");
  EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"settings.ini"});
}

// A disk that fills up while the copy is written: RLIMIT_FSIZE cuts writes off where a full
// disk would.
struct FileSizeLimit {
  rlimit old{};
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit now = old;
    now.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &now);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, SIG_DFL);
  }
};

TEST(SettingsFile, DamagedFileIsRewrittenOnlyOnceItsCopyIsWhole) {
  std::string damaged;
  for (int i = 0; i < 100; ++i) damaged += "a line some editor mangled " + std::to_string(i) + "\n";
  damaged += "HighLevel=5\n";
  {
    SCOPED_TRACE("the disk fills up during the copy");
    TempDir dir;
    writeFile(dir.file(), damaged);
    for (int start = 0; start < 2; ++start) {  // and again at the next start
      FileSizeLimit full(1024);
      testing::internal::CaptureStderr();
      SettingsStore s(dir.file());
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find("no copy of it could be kept aside"), std::string::npos) << err;
      EXPECT_EQ(s.getInt("HighLevel", 1), 5);
      EXPECT_FALSE(s.setInt("HighLevel", 6));
      EXPECT_EQ(readFile(dir.file()), damaged);
      EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"settings.ini"});
    }
  }
  {
    SCOPED_TRACE("settings.ini.bad is a dangling link");
    TempDir dir;
    writeFile(dir.file(), damaged);
    fs::create_symlink(dir.path / "gone" / "elsewhere", dir.path / "settings.ini.bad");
    testing::internal::CaptureStderr();
    SettingsStore s(dir.file());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("kept as " + (dir.path / "settings.ini.bad-2").string()), std::string::npos)
        << err;
    EXPECT_EQ(readFile(dir.path / "settings.ini.bad-2"), damaged);
    EXPECT_FALSE(fs::exists(dir.path / "gone"));  // nothing written through the link
    EXPECT_EQ(readFile(dir.file()), "HighLevel=5\n");
  }
}

TEST(SettingsFile, WritesGoThroughLinksAndLeaveNoTemporaryFile) {
  {
    SCOPED_TRACE("a folder stands at the old temporary name");
    TempDir dir;
    fs::create_directories(dir.path / "settings.ini.tmp" / "x");
    SettingsStore s(dir.file());
    EXPECT_TRUE(s.setInt("SOUND", 0));
    EXPECT_TRUE(s.setInt("SOUND", 1));
    EXPECT_EQ(readFile(dir.file()), "SOUND=1\n");
    EXPECT_TRUE(fs::is_directory(dir.path / "settings.ini.tmp" / "x"));
    EXPECT_EQ(namesIn(dir.path), (std::vector<std::string>{"settings.ini", "settings.ini.tmp"}));
  }
  {
    SCOPED_TRACE("settings.ini is a link into another folder");
    TempDir dir;
    fs::create_directories(dir.path / "real");
    writeFile(dir.path / "real" / "kept.ini", "HighLevel=4\n");
    fs::create_symlink("real/kept.ini", dir.file());
    SettingsStore s(dir.file());
    EXPECT_EQ(s.getInt("HighLevel", 1), 4);
    EXPECT_TRUE(s.setInt("HighLevel", 5));
    EXPECT_TRUE(fs::is_symlink(dir.file()));
    EXPECT_EQ(readFile(dir.path / "real" / "kept.ini"), "HighLevel=5\n");
    EXPECT_EQ(namesIn(dir.path / "real"), std::vector<std::string>{"kept.ini"});
    EXPECT_EQ(namesIn(dir.path), (std::vector<std::string>{"real", "settings.ini"}));
  }
  {
    SCOPED_TRACE("a folder took the file's place during the run");
    TempDir dir;
    SettingsStore s(dir.file());
    fs::create_directories(dir.file() / "inside");  // a rename onto it would fail
    testing::internal::CaptureStderr();
    EXPECT_TRUE(s.setInt("SOUND", 0));  // the save reads first: the folder is moved aside
    EXPECT_NE(testing::internal::GetCapturedStderr().find("kept as"), std::string::npos);
    EXPECT_EQ(readFile(dir.file()), "SOUND=0\n");
    EXPECT_TRUE(fs::is_directory(dir.path / "settings.ini.bad" / "inside"));
    EXPECT_FALSE(hasTemporary(dir.path));
  }
}

// The writer never leaves a file its own reader refuses: a file at the size limit that a win
// would push past it loses the keys the game does not use (kept whole aside first), and the
// next start reads it cleanly.
TEST(SettingsFile, ASaveNeverPassesTheSizeTheReaderTakes) {
  TempDir dir;
  std::string text = "HighLevel=9\n";
  for (int i = 0; text.size() + 12 + 4 <= SettingsFile::kMaxBytes; ++i) {
    char line[24];  // room for any int, so the compiler sees no truncation
    std::snprintf(line, sizeof line, "Key%07d=1\n", i);
    text += line;
  }
  text += std::string("A") + std::string(SettingsFile::kMaxBytes - text.size() - 4, 'a') + "=1\n";
  ASSERT_EQ(text.size(), SettingsFile::kMaxBytes);
  writeFile(dir.file(), text);
  {
    SettingsStore s(dir.file());
    ASSERT_EQ(s.getInt("HighLevel", 1), 9);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(s.setInt("HighLevel", 10));  // one byte more than the limit with every key
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("keys the game does not use were dropped"), std::string::npos) << err;
    EXPECT_TRUE(s.unsaved().empty());
  }
  EXPECT_LE(fs::file_size(dir.file()), SettingsFile::kMaxBytes);
  testing::internal::CaptureStderr();
  SettingsStore next(dir.file());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(next.getInt("HighLevel", 1), 10);
  EXPECT_FALSE(next.has("Key0000001"));
  EXPECT_TRUE(readFile(dir.path / "settings.ini.bad") == text) << "the text before the save, whole";
}

// Temporaries are named after their writer's process id and start time: the sweep at read
// spares only those of a process that runs and started then, so an id that a later process
// took (after a reboot) does not keep a dead writer's temporary forever. Names of older builds
// (id and serial only) are spared only while that id's process started before the file.
TEST(SettingsFile, TheSweepTellsADeadWriterFromALiveOneAcrossAReboot) {
  TempDir dir;
  writeFile(dir.file(), "HighLevel=4\n");
  // This process's start, in clock ticks since boot (field 22 of /proc/self/stat).
  const std::string stat = readFile("/proc/self/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string start;
  for (int i = 3; i <= 22; ++i) fields >> start;
  const std::string pid = std::to_string(::getpid());
  const std::string live = "settings.ini.tmp-" + pid + "-" + start + "-1";
  const std::string reused = "settings.ini.tmp-" + pid + "-" + start + "9-1";
  const std::string oldLive = "settings.ini.tmp-" + pid + "-2";
  const std::string oldReused = "settings.ini.tmp-" + pid + "-3";
  const std::string dead = "settings.ini.tmp-999999999-1-1";
  for (const std::string& n : {live, reused, oldLive, oldReused, dead})
    writeFile(dir.path / n, "HighLevel=1\n");
  // Written before this process started: no writer of this id can have made it.
  fs::last_write_time(dir.path / oldReused,
                      fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  SettingsStore s(dir.file());
  EXPECT_EQ(s.getInt("HighLevel", 1), 4);
  std::vector<std::string> want = {"settings.ini", live, oldLive};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(namesIn(dir.path), want);
}

}  // namespace
}  // namespace corral

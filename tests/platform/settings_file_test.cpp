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
#include <filesystem>
#include <functional>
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
    SCOPED_TRACE("a failed rename");
    TempDir dir;
    SettingsStore s(dir.file());
    fs::create_directories(dir.file() / "inside");  // the rename onto it fails
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.setInt("SOUND", 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
    EXPECT_FALSE(hasTemporary(dir.path));
  }
}

}  // namespace
}  // namespace corral

// A disk that fails under a save: a file-size limit, a read-only folder, and a write, flush,
// close, rename or folder sync that fails (through the tests' own LD_PRELOAD shim). The run
// says which settings were not saved and ends with status 3; the settings file is the old one
// whole (or, when only the folder sync failed, the new one), and no temporary stays. A failure
// that the save at quit makes good ends the run as usual.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "process.h"

namespace corral::robust {
namespace {

struct Fault {
  const char* name;
  const char* call;         // CORRAL_FAULT; "" for none
  const char* times;        // CORRAL_FAULT_TIMES; "" for every call
  long long fileSizeLimit;  // -1: none
  int code;                 // exit status
  bool newTextInPlace;      // the new text reached the file (only its folder sync failed)
};

const Fault kFaults[] = {
    {"file_size_limit", "", "", 2048, 3, false},
    {"read_only_folder", "open", "", -1, 3, false},
    {"full_disk_on_write", "write", "", -1, 3, false},
    {"failed_flush", "fsync", "", -1, 3, false},
    {"failed_close", "close", "", -1, 3, false},
    {"failed_rename", "rename", "", -1, 3, false},
    {"failed_folder_sync", "fsync-folder", "", -1, 3, true},
    {"made_good_at_quit", "write", "1", -1, 0, true},
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class DiskFault : public testing::TestWithParam<Fault> {};

TEST_P(DiskFault, AFailedSaveEndsTheRunWithStatusThreeAndKeepsTheOldFile) {
  const Fault& f = GetParam();
  const auto dir = freshDir(std::string("disk-") + f.name);
  // Keys of another program make the file larger than the file-size limit.
  std::string old = "HighLevel=1\nSOUND=0\n";
  for (int i = 0; i < 200; ++i) old += "OtherKey" + std::to_string(1000 + i) + "=1\n";
  writeFile(dir / "settings.ini", old);
  writeFile(dir / "stdout.txt", "");

  Launch how;
  how.out = Launch::Out::Closed;  // the log would pass the file-size limit too
  how.fileSizeLimit = f.fileSizeLimit;
  if (*f.call) {
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    how.env = {{"LD_PRELOAD", CORRAL_FAULT_SHIM},
               {"CORRAL_FAULT", f.call},
               {"CORRAL_FAULT_TIMES", f.times},
               // The shim is loaded ahead of the sanitizers' runtime.
               {"ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0"}};
  }
  const RunResult r =
      run({"--headless", "--level", "1", "--autoplay", "--levels", "1", "--data-dir", dir.string()},
          dir, how);
  ASSERT_FALSE(r.exit.timedOut);
  ASSERT_FALSE(r.exit.signaled) << "signal " << r.exit.code << "\n" << r.err;
  EXPECT_EQ(r.exit.code, f.code) << r.err;
  const std::string text = readFile(dir / "settings.ini");
  if (f.code != 0) {
    EXPECT_NE(r.err.find("corral: the run ends with settings not saved (HighLevel): "),
              std::string::npos)
        << r.err;
  } else {
    EXPECT_EQ(r.err.find("not saved"), std::string::npos) << r.err;
  }
  if (f.newTextInPlace) {
    EXPECT_EQ(text.substr(0, 20), "HighLevel=2\nSOUND=0\n");
    EXPECT_EQ(text.size(), old.size());
  } else {
    EXPECT_TRUE(text == old) << "the old file was replaced; it begins " << text.substr(0, 40);
  }
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"settings.ini", "stderr.txt", "stdout.txt"}));
  std::filesystem::remove_all(dir);
}

// Killed while it keeps a damaged file aside: no partial copy stays under a .bad name, and the
// next start sweeps the dead writer's temporary and keeps the copy aside whole.
TEST(DiskFault, AKillWhileKeepingACopyAsideLeavesNoPartialCopy) {
  const auto dir = freshDir("disk-kill-aside");
  const std::string damaged = "HighLevel=7\nthis line is damaged\nSOUND=0\n";
  writeFile(dir / "settings.ini", damaged);
  const std::vector<std::string> args = {"--headless", "--level",    "0",         "--frames",
                                         "5",          "--data-dir", dir.string()};
  Launch how;
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  how.env = {{"LD_PRELOAD", CORRAL_FAULT_SHIM},
             {"CORRAL_FAULT", "kill-mid-write"},
             {"ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0"}};
  const RunResult killed = run(args, dir, how);
  ASSERT_TRUE(killed.exit.signaled && killed.exit.code == SIGKILL) << killed.err;
  EXPECT_TRUE(readFile(dir / "settings.ini") == damaged);
  for (const std::string& name : namesIn(dir))
    EXPECT_EQ(name.find(".bad"), std::string::npos) << "a partial copy: " << name;

  const RunResult next = run(args, dir);
  EXPECT_EQ(next.exit.code, 0) << next.err;
  EXPECT_NE(next.err.find("kept as"), std::string::npos) << next.err;
  EXPECT_EQ(readFile(dir / "settings.ini.bad"), damaged);
  EXPECT_EQ(readFile(dir / "settings.ini"), "HighLevel=7\nSOUND=0\n");
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"settings.ini", "settings.ini.bad",
                                                    "stderr.txt", "stdout.txt"}));
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFault, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corral::robust

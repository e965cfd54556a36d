// The run's own files (--stats, --trace) and its command line, end to end: an output that
// cannot be written stops the run before any play (exit 2); one that fails during the run
// fails it (exit 1) and leaves an older file as it was; a device is written in place and
// never replaced; an empty name or a screenshot without a window is refused at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "process.h"

namespace corral::robust {
namespace {

using namespace std::chrono_literals;

TEST(Outputs, WhatCannotBeWrittenIsRefusedBeforePlay) {
  const auto dir = freshDir("outputs-refused");
  const auto home = dir / "home";
  std::filesystem::create_directories(home);
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const std::string missing = (dir / "no" / "such" / "folder" / "s.json").string();
  const Case cases[] = {
      {{"--stats", missing}, "cannot write --stats"},
      {{"--trace", missing}, "cannot write --trace"},
      {{"--stats", dir.string()}, "cannot write --stats"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--stats", ""}, "--stats"},
      {{"--trace", ""}, "--trace"},
      {{"--screenshot", (dir / "shot.png").string()}, "need the window"},
      {{"--body-mask", (dir / "mask.png").string()}, "need the window"},
      {{"--level", "0x3"}, "--level"},
      {{"--seconds", "1e-400"}, "--seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " '" + c.args[1] + "'");
    std::vector<std::string> args = {
        "--headless", "--level", "1",          "--autoplay",
        "--levels",   "20",      "--data-dir", (dir / "data").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Launch how;
    how.env = {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}};
    const auto t0 = std::chrono::steady_clock::now();
    const RunResult r = run(args, dir, how);
    EXPECT_EQ(r.exit.code, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "a level was played";
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 20s);
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "settings were written";
    EXPECT_TRUE(namesIn(home).empty()) << "the player's own data folder was touched";
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
  }
  // A window build without a display would run headless: a screenshot is refused there too.
  Launch noDisplay;
  noDisplay.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
  const RunResult r = run({"--level", "1", "--frames", "30", "--data-dir", (dir / "data").string(),
                           "--screenshot", (dir / "shot.png").string()},
                          dir, noDisplay);
  EXPECT_EQ(r.exit.code, 2) << r.err;
  EXPECT_NE(r.err.find("need the window"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  std::filesystem::remove_all(dir);
}

TEST(Outputs, AFailedWriteLeavesTheOlderFileAndADeviceIsWrittenInPlace) {
  struct Case {
    const char* name;
    const char* option;
    bool toDevice;  // /dev/full instead of a file in the folder
  };
  for (const Case& c :
       {Case{"stats past a file-size limit", "--stats", false},
        Case{"trace past a file-size limit", "--trace", false},
        Case{"stats to /dev/full", "--stats", true}, Case{"trace to /dev/full", "--trace", true}}) {
    SCOPED_TRACE(c.name);
    const auto dir = freshDir("outputs-failed");
    const auto file = dir / "out.json";
    const std::string older = "an older file, whole\n";
    writeFile(file, older);
    writeFile(dir / "stdout.txt", "");
    Launch how;
    how.out = Launch::Out::Closed;  // the log would pass the limit first
    if (!c.toDevice) how.fileSizeLimit = 200;
    const std::string path = c.toDevice ? "/dev/full" : file.string();
    const RunResult r = run({"--headless", "--level", "1", "--frames", "120", "--data-dir",
                             (dir / "data").string(), c.option, path},
                            dir, how);
    EXPECT_EQ(r.exit.code, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.toDevice ? "No space left on device" : "too large"), std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(file), older);
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"out.json", "stderr.txt", "stdout.txt"}));
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace corral::robust

// Files written for the user: a failure anywhere (open, write, the flush at close) is seen.
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace corral {
namespace {

// Each row makes two writes, the given count of x and then a y, and looks at neither for a result.
// Failure is read from close() and error() alone, so an error met at any point has to last until
// then.
TEST(OutputFile, EveryFailureIsSeenWithItsReason) {
  struct Case {
    const char* what;
    std::string path;
    std::size_t bytes;
    const char* reason;  // empty: all written
  };
  const auto dir =
      std::filesystem::temp_directory_path() / ("corral-output-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const Case cases[] = {
      {"a small write, failing only at the close", "/dev/full", 10, "No space left on device"},
      {"a write past the buffer", "/dev/full", 1 << 20, "No space left on device"},
      {"a folder that does not exist", (dir / "no" / "file").string(), 10,
       "No such file or directory"},
      {"a plain file", (dir / "ok").string(), 100000, ""},
  };
  for (const Case& c : cases) {
    OutputFile f(c.path);
    f.write(std::string(c.bytes, 'x'), true);
    f.write("y");
    // !*c.reason is true for an empty string, so one column gives both the answer of close() and
    // the text of error().
    EXPECT_EQ(f.close(), !*c.reason) << c.what;
    EXPECT_EQ(f.error(), c.reason) << c.what;
    EXPECT_EQ(f.close(), !*c.reason) << c.what << ": closing twice keeps the answer";
  }
  // The last row leaves 100001 bytes; reading them back shows both writes arrived whole and in
  // order.
  std::ifstream in(dir / "ok");
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), std::string(100000, 'x') + "y");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corral

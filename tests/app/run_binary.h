#pragma once
// Runs the real corral binary for the end-to-end tests and reads back what it left behind.

#include <filesystem>
#include <string>
#include <vector>

namespace corral::e2e {

struct RunResult {
  int exitCode = -1;
  std::string out, err;
  std::vector<std::string> outLines() const;
};

/// A fresh folder for one test's data, trace and stats, removed when the test is done.
class TempDir {
 public:
  explicit TempDir(const std::string& name);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& f) const { return path_ / f; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};
/// Runs `corral <args>` (arguments are plain words, no quoting needed), after `prefix` (a
/// shell command such as `env -u DISPLAY timeout 30`) when given.
RunResult runCorral(const std::string& args, const TempDir& dir, const std::string& prefix = "");
std::string readFile(const std::filesystem::path& p);
std::vector<std::string> lines(const std::string& text);

}  // namespace corral::e2e

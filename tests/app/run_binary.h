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

/// A fresh folder for one test's data, trace and stats.
std::filesystem::path freshDir(const std::string& name);
/// Runs `corral <args>` (arguments are plain words, no quoting needed).
RunResult runCorral(const std::string& args, const std::filesystem::path& dir);
std::string readFile(const std::filesystem::path& p);
std::vector<std::string> lines(const std::string& text);

}  // namespace corral::e2e

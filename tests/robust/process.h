#pragma once
// Starting the corral binary as a child process for the robustness tests, and the files
// it leaves behind.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace corral::robust {

/// The binary under test (set by the build).
inline const char* binary() { return CORRAL_BINARY; }

/// Starts `corral args...` with stdout and stderr sent to the given files.
pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& out,
            const std::filesystem::path& err);

struct Exit {
  bool signaled = false;
  int code = -1;  // exit code, or the signal number when signaled
};
Exit wait(pid_t pid);

struct RunResult {
  Exit exit;
  std::string out, err;
};
/// Runs `corral args...` to its end in `dir` (stdout and stderr kept there).
RunResult run(const std::vector<std::string>& args, const std::filesystem::path& dir);

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& text);
/// A fresh empty folder for one case.
std::filesystem::path freshDir(const std::string& name);

}  // namespace corral::robust

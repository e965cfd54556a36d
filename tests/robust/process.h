#pragma once
// Starting the corral binary as a child process for the robustness tests, and the files
// it leaves behind. Every wait has a time bound: a run that hangs is killed and reported.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace corral::robust {

/// The binary under test (set by the build).
inline const char* binary() { return CORRAL_BINARY; }

/// How the child starts, beyond its arguments.
struct Launch {
  enum class Out { File, Pipe, Closed };
  Out out = Out::File;                                   // Pipe: read it through `Child::pipe`
  std::vector<std::pair<std::string, std::string>> env;  // set in the child
  long long fileSizeLimit = -1;  // bytes (RLIMIT_FSIZE, SIGXFSZ ignored); -1: none
};

struct Child {
  pid_t pid = -1;
  int pipe = -1;  // the read end of the child's stdout (Launch::Out::Pipe)
};

/// Starts `corral args...` with stdout and stderr sent to the given files.
pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& out,
            const std::filesystem::path& err);
Child spawn(const std::vector<std::string>& args, const std::filesystem::path& out,
            const std::filesystem::path& err, const Launch& how);

/// Far below CI's limit, far above any run of these tests.
inline constexpr std::chrono::seconds kRunLimit{600};

struct Exit {
  bool signaled = false;
  bool timedOut = false;  // killed here after the limit
  int code = -1;          // exit code, or the signal number when signaled
};
/// Waits for the child; past `limit` it is killed and reported as timed out.
Exit wait(pid_t pid, std::chrono::milliseconds limit = kRunLimit);

struct RunResult {
  Exit exit;
  std::string out, err;
};
/// Runs `corral args...` to its end in `dir` (stdout and stderr kept there).
RunResult run(const std::vector<std::string>& args, const std::filesystem::path& dir,
              const Launch& how = {}, std::chrono::milliseconds limit = kRunLimit);

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& text);
/// A fresh empty folder for one case.
std::filesystem::path freshDir(const std::string& name);
/// What a run writes to `file` so far: the temporary beside it while the run lasts (an output
/// is renamed into place only when whole), else the file itself.
std::string readLive(const std::filesystem::path& file);
/// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& dir);

}  // namespace corral::robust

/*
 * Runs the binary through the shell with both output streams sent to files in the test's folder,
 * then reads them back with the exit code.
 */
#include "run_binary.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace corral::e2e {

// A final newline adds no empty entry: "a\n\nb\n" gives "a", "", "b".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::vector<std::string> RunResult::outLines() const { return lines(out); }

// The process id keeps test processes running at once out of each other's folders.
TempDir::TempDir(const std::string& name)
    : path_(std::filesystem::temp_directory_path() /
            ("corral-e2e-" + name + "-" + std::to_string(::getpid()))) {
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, a failed removal cannot throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

RunResult runCorral(const std::string& args, const TempDir& dir, const std::string& prefix) {
  const auto out = dir / "stdout.txt", err = dir / "stderr.txt";
  // A time bound far below CI's limit: a run that hangs is killed and fails its test (124).
  std::string cmd = "timeout -k 10 600 " + prefix + " " + CORRAL_BINARY + " " + args + " >" +
                    out.string() + " 2>" + err.string();
  int status = std::system(cmd.c_str());
  RunResult r;
  // A shell ended by a signal has no exit code and gives -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(out);
  r.err = readFile(err);
  return r;
}

}  // namespace corral::e2e

/*
 * Starts the corral binary with fork and exec, polls for its end against a deadline, and handles
 * the files around a run. A complete run goes from spawn to wait and then reads back both output
 * files; a caller that must act on a live child calls spawn and wait itself. The process id is the
 * only link between the two, and wait is what reaps the child.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace corral::robust {

pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& out,
            const std::filesystem::path& err) {
  return spawn(args, out, err, Launch{}).pid;
}

Child spawn(const std::vector<std::string>& args, const std::filesystem::path& out,
            const std::filesystem::path& err, const Launch& how) {
  // argv holds raw pointers into bin and copy, so neither may be changed or resized between here
  // and exec.
  std::vector<char*> argv;
  std::string bin = binary();
  argv.push_back(bin.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (const auto& [k, v] : how.env) envText.push_back(k + "=" + v);
  int fds[2] = {-1, -1};
  // Both ends close at exec; only the copy that dup2 puts on descriptor 1 survives in the new
  // program.
  if (how.out == Launch::Out::Pipe && ::pipe2(fds, O_CLOEXEC) != 0) return {};
  Child c;
  c.pid = ::fork();
  if (c.pid != 0) {
    // While the parent held this write end, reading the pipe would never reach end of file, even
    // after the child exits.
    if (fds[1] >= 0) ::close(fds[1]);
    c.pipe = fds[0];
    return c;
  }
  // Child: only async-signal-safe calls until exec.
  int o = how.out == Launch::Out::File ? ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                       : fds[1];
  int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (e < 0 || ::dup2(e, 2) < 0) ::_exit(127);
  if (how.out == Launch::Out::Closed) {
    ::close(1);
  } else if (o < 0 || ::dup2(o, 1) < 0) {
    ::_exit(127);
  }
  for (std::string& kv : envText) ::putenv(kv.data());
  if (how.fileSizeLimit >= 0) {
    // The write that passes the limit fails with EFBIG instead of ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit applies to each file the child writes, its redirected stdout and stderr included.
    const rlimit lim{static_cast<rlim_t>(how.fileSizeLimit),
                     static_cast<rlim_t>(how.fileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

Exit wait(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Exit x;
  int status = 0;
  while (true) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    // Here the caller gets code -1 with both flags false.
    if (r < 0 && errno != EINTR) return x;
    // The flag makes the kill happen once; the loop then goes on until the child is reaped, so a
    // timeout normally also reports signaled with code 9.
    if (std::chrono::steady_clock::now() >= deadline && !x.timedOut) {
      x.timedOut = true;
      ::kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  x.signaled = WIFSIGNALED(status);
  x.code = x.signaled ? WTERMSIG(status) : WEXITSTATUS(status);
  return x;
}

RunResult run(const std::vector<std::string>& args, const std::filesystem::path& dir,
              const Launch& how, std::chrono::milliseconds limit) {
  const auto out = dir / "stdout.txt", err = dir / "stderr.txt";
  RunResult r;
  r.exit = wait(spawn(args, out, err, how).pid, limit);
  r.out = readFile(out);
  r.err = readFile(err);
  return r;
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened reads as an empty string.
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::filesystem::path freshDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("corral-robust-" + name + "-" + std::to_string(::getpid()));
  // Clears what an earlier case of the same name left in this process, or an older process with
  // the same id.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string readLive(const std::filesystem::path& file) {
  // For trace.jsonl, a name such as trace.jsonl.tmp-12 matches.
  const std::string prefix = file.filename().string() + ".tmp-";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) return readFile(e.path());
  return readFile(file);
}

std::vector<std::string> namesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    names.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace corral::robust

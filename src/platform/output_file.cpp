/*
 * Collects output in a stream chosen by the constructor, either the existing special file itself
 * or an exclusively created temporary in the target's directory. The first failure is kept in
 * error_, which steers what follows: once it is set, writes are skipped and closing deletes the
 * temporary instead of renaming it. The destructor closes too, so leaving scope puts the file in
 * place unless an error was recorded.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corral {
namespace {

// In place: something that exists and is no regular file (a device, a pipe, a terminal).
bool writtenInPlace(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// Creates a fresh temporary beside `path` (path.tmp-<pid>-<n>); -1 with errno set.
int createTemporary(const std::string& path, std::string& made) {
  static unsigned serial = 0;
  for (int tries = 0; tries < 100; ++tries) {
    made = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    // O_EXCL refuses a name that already exists; only that refusal (EEXIST) leads to another
    // serial, while other errors end the search at once.
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path) {
  if (writtenInPlace(path)) {
    file_ = std::fopen(path.c_str(), "wb");
  } else if (const int fd = createTemporary(path, temporary_); fd >= 0) {
    file_ = ::fdopen(fd, "wb");
    if (!file_) ::close(fd);
  }
  if (!file_) {
    fail();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

OutputFile::~OutputFile() { close(); }

void OutputFile::fail() {
  // Later failures never replace the first reason. Writing and closing zero errno beforehand, so a
  // stale value is not reported as the cause.
  if (error_.empty()) error_ = errno ? std::strerror(errno) : "write failed";
}

void OutputFile::write(std::string_view data, bool flush) {
  if (!file_ || !ok()) return;
  errno = 0;
  if (std::fwrite(data.data(), 1, data.size(), file_) != data.size() ||
      (flush && std::fflush(file_) != 0))
    fail();
}

bool OutputFile::close() {
  if (!file_) return ok();
  errno = 0;
  // fclose flushes what is buffered: on a full disk that is where the failure shows.
  if (std::fclose(file_) != 0) fail();
  // With the stream null, a second close, such as the destructor's, only returns the recorded
  // result.
  file_ = nullptr;
  if (!temporary_.empty()) {
    errno = 0;
    if (ok() && ::rename(temporary_.c_str(), path_.c_str()) != 0) fail();
    if (!ok()) ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  return ok();
}

std::string OutputFile::check(const std::string& path) {
  if (path.empty()) return "the name is empty";
  if (writtenInPlace(path)) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    return ::access(path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
  }
  std::string probe;
  // The final rename needs a directory that accepts new names, so the probe tests exactly that.
  const int fd = createTemporary(path, probe);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}

}  // namespace corral

// Loaded with LD_PRELOAD into the game by the disk-fault tests: makes one chosen call fail
// the way a failing disk does, for the files whose path holds a chosen text.
//
//   CORRAL_FAULT        open (EROFS, creating only), write (ENOSPC), fsync (EIO, files),
//                       fsync-folder (EIO, folders), close (EIO, after closing), rename (EIO),
//                       kill-mid-write (half the bytes reach the file, then SIGKILL)
//   CORRAL_FAULT_MATCH  the text the path must hold (default "settings.ini")
//   CORRAL_FAULT_TIMES  how many matching calls fail (default: all)
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool armed(const char* call) {
  const char* want = getenv("CORRAL_FAULT");
  return want && strcmp(want, call) == 0;
}

bool matches(const char* path) {
  const char* text = getenv("CORRAL_FAULT_MATCH");
  return path && std::strstr(path, text && *text ? text : "settings.ini") != nullptr;
}

// Counts a failure; false once the allowed number has failed.
bool take() {
  static int failed = 0;  // one thread writes the settings at a time
  const char* times = getenv("CORRAL_FAULT_TIMES");
  if (times && *times && failed >= std::atoi(times)) return 0;
  ++failed;
  return 1;
}

bool fdMatches(int fd, bool wantFolder) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n < 0) return 0;
  path[n] = '\0';
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) != wantFolder) return 0;
  // A folder's own path does not hold the file's name: any folder counts.
  return wantFolder || matches(path);
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int openWith(const char* name, const char* path, int flags, mode_t mode) {
  if (armed("open") && (flags & O_CREAT) && matches(path) && take()) {
    errno = EROFS;
    return -1;
  }
  return next<int (*)(const char*, int, ...)>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
  va_end(ap);
  return openWith("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
  va_end(ap);
  return openWith("open64", path, flags, mode);
}

ssize_t write(int fd, const void* buf, size_t n) {
  if (armed("write") && fd > 2 && fdMatches(fd, false) && take()) {
    errno = ENOSPC;
    return -1;
  }
  if (armed("kill-mid-write") && fd > 2 && fdMatches(fd, false) && take()) {
    next<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, n / 2);
    ::kill(::getpid(), SIGKILL);
  }
  return next<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, n);
}

int fsync(int fd) {
  if (((armed("fsync") && fdMatches(fd, false)) ||
       (armed("fsync-folder") && fdMatches(fd, true))) &&
      take()) {
    errno = EIO;
    return -1;
  }
  return next<int (*)(int)>("fsync")(fd);
}

int close(int fd) {
  const int fail = armed("close") && fd > 2 && fdMatches(fd, false) && take();
  const int r = next<int (*)(int)>("close")(fd);
  if (fail) {
    errno = EIO;
    return -1;
  }
  return r;
}

int rename(const char* from, const char* to) {
  if (armed("rename") && (matches(from) || matches(to)) && take()) {
    errno = EIO;
    return -1;
  }
  return next<int (*)(const char*, const char*)>("rename")(from, to);
}

}  // extern "C"

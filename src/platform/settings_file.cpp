#include "platform/settings_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace corral {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporaryMark = ".tmp-";

std::string errorText(int err) { return std::strerror(err); }

bool writeAll(int fd, const std::string& s) {
  const char* p = s.data();
  std::size_t left = s.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The file a write lands in: a symlink's final target (which may not exist yet).
fs::path resolveLinks(fs::path p) {
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p;
}

// settings.ini.bad, settings.ini.bad-2, ...: where damaged or foreign settings are kept.
std::string asideSuffix(int i) {
  return ".bad" + (i == 1 ? std::string() : "-" + std::to_string(i));
}

fs::path folderOf(const fs::path& p) {
  return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// Makes a rename or a new file in the folder itself durable. Returns 0, or the errno of the
// open or the sync that failed; a file system that cannot sync a folder (EINVAL) has nothing
// more to make durable.
int syncFolder(const fs::path& folder) {
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return errno;
  int err = ::fsync(dfd) == 0 || errno == EINVAL ? 0 : errno;
  if (::close(dfd) != 0 && err == 0 && errno != EINTR) err = errno;
  return err;
}

// The start time of process `pid` in clock ticks since boot (field 22 of /proc/<pid>/stat),
// if it runs and the system says.
std::optional<unsigned long long> processStart(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name (field 2) may hold spaces and parentheses: count from its last ')'.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string f;
  for (int i = 3; i <= 22 && (fields >> f); ++i)
    if (i == 22) return std::strtoull(f.c_str(), nullptr, 10);
  return std::nullopt;
}

// The wall-clock second the system booted (btime in /proc/stat), or 0.
long long bootTime() {
  std::ifstream in("/proc/stat");
  for (std::string word; in >> word;)
    if (word == "btime") {
      long long t = 0;
      in >> t;
      return t;
    }
  return 0;
}

// A temporary is named after the process writing it: kTemporaryMark, pid, "-", its start time,
// "-", serial. One whose writer still runs may be in flight, between its creation and its
// rename, in a second instance of the game on the same folder. A process of that id with
// another start time is a later one that took the id (after a reboot): the writer is gone.
// Names of older builds (pid, "-", serial) count as in flight only while a process of that id
// runs that started before the file was last written.
bool writerRuns(const fs::path& file, const std::string& name, std::size_t markEnd) {
  const char* digits = name.c_str() + markEnd;
  char* end = nullptr;
  errno = 0;
  const long pid = std::strtol(digits, &end, 10);
  if (end == digits || *end != '-' || errno != 0 || pid <= 0 || pid != static_cast<pid_t>(pid))
    return false;
  const bool alive = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
  if (!alive) return false;
  const std::optional<unsigned long long> started = processStart(pid);
  if (!started) return true;  // no way to tell: spare it
  const char* rest = end + 1;
  const unsigned long long named = std::strtoull(rest, &end, 10);
  if (end != rest && *end == '-') return named == *started;
  struct stat st {};
  const long ticks = ::sysconf(_SC_CLK_TCK);
  const long long boot = bootTime();
  if (::stat(file.c_str(), &st) != 0 || ticks <= 0 || boot == 0) return true;
  return boot + static_cast<long long>(*started / static_cast<unsigned long long>(ticks)) <=
         static_cast<long long>(st.st_mtime);
}

// "-<pid>-<start>-": this process's part of its temporaries' names.
const std::string& ownStem() {
  static const std::string stem = [] {
    const long pid = ::getpid();
    return "-" + std::to_string(pid) + "-" + std::to_string(processStart(pid).value_or(0)) + "-";
  }();
  return stem;
}

// Holds an exclusive lock on a folder while it lives (none if the folder cannot be opened or
// locked: the save goes ahead as it would without a second copy of the game).
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// Opens a new file `base` + suffix that did not exist (a dangling symlink counts as taken, so
// nothing is written through it). Returns the descriptor, or -1 with errno set.
template <class Suffix>
int createUnique(const fs::path& base, Suffix suffix, fs::path& made) {
  for (int i = 1; i <= 1000; ++i) {
    fs::path p = base;
    p += suffix(i);
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
      made = p;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Writes `text` whole into a fresh descriptor and closes it; on failure removes the file.
bool fillAndClose(int fd, const fs::path& p, const std::string& text, int& err) {
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) ::unlink(p.c_str());
  return ok;
}

}  // namespace

SettingsStorage::Found SettingsFile::moveAside(const std::string& what, std::string& note) {
  std::error_code ec;
  errno = EEXIST;  // when every name is taken
  for (int i = 1; i <= 1000; ++i) {
    fs::path aside = file_;
    aside += asideSuffix(i);
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    if (::rename(file_.c_str(), aside.c_str()) != 0) break;
    syncFolder(folderOf(file_));
    note = "settings file " + file_.string() + " is unreadable (" + what + "); kept as " +
           aside.string() + ", using defaults";
    return Found::Nothing;
  }
  note = "settings file " + file_.string() + " is unreadable (" + what +
         ") and cannot be moved aside: " + errorText(errno);
  return Found::Untouchable;
}

void SettingsFile::removeStaleTemporaries() const {
  const fs::path target = resolveLinks(file_);
  const std::string prefix = target.filename().string() + kTemporaryMark;
  const std::string legacy = target.filename().string() + ".tmp";
  std::error_code ec, each;
  for (fs::directory_iterator it(folderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool stale = name == legacy ||
                       (name.rfind(prefix, 0) == 0 && !writerRuns(it->path(), name, prefix.size()));
    if (stale && it->is_regular_file(each)) fs::remove(it->path(), each);
  }
}

SettingsStorage::Found SettingsFile::read(std::string& text, std::string& note) {
  removeStaleTemporaries();
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) {
    // Nothing yet, a link to nothing yet, or a folder that cannot exist: nothing is stored.
    if (errno == ENOENT || errno == ENOTDIR) return Found::Nothing;
    note = "cannot read settings file " + file_.string() + ": " + errorText(errno);
    return Found::Untouchable;
  }
  if (!S_ISREG(st.st_mode)) return moveAside(kindOf(st.st_mode), note);
  if (static_cast<std::size_t>(st.st_size) > kMaxBytes) return moveAside("larger than 1 MB", note);
  // Non-blocking, in case a pipe took the file's place since the check above.
  int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    note = "cannot read settings file " + file_.string() + ": " + errorText(errno);
    return Found::Untouchable;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return moveAside(kindOf(st.st_mode), note);
  }
  text.clear();
  char buf[16384];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      note = "cannot read settings file " + file_.string() + ": " + errorText(err);
      return Found::Untouchable;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > kMaxBytes) {
      ::close(fd);
      text.clear();
      return moveAside("larger than 1 MB", note);
    }
  }
  ::close(fd);
  return Found::Text;
}

int SettingsFile::createTemporary(const fs::path& target, fs::path& made) {
  // Unique per process and write, so neither a stray entry of a fixed name nor a second
  // writer blocks or tears this one.
  const std::string stem = std::string(".tmp") + ownStem();
  return createUnique(
      target,
      [&](int i) {
        return stem + std::to_string(++serial_) + (i == 1 ? "" : "-" + std::to_string(i));
      },
      made);
}

std::string SettingsFile::keepAside(const std::string& text, std::string& why) {
  // Whole in a temporary first, then linked to the first free name: a kill leaves no partial
  // copy under a .bad name, only a temporary that the next start sweeps.
  fs::path tmp;
  int fd = createTemporary(file_, tmp);
  int err = errno;
  if (fd < 0 || !fillAndClose(fd, tmp, text, err)) {
    why = "cannot write a copy beside " + file_.string() + ": " + errorText(err);
    return {};
  }
  fs::path aside;
  std::error_code ec;
  err = EEXIST;
  for (int i = 1; i <= 1000 && err == EEXIST; ++i) {
    aside = file_;
    aside += asideSuffix(i);
    if (::link(tmp.c_str(), aside.c_str()) == 0) {
      err = 0;
    } else if (errno == EEXIST) {
      err = EEXIST;
    } else if (fs::exists(fs::symlink_status(aside, ec))) {
      err = EEXIST;  // a file system without hard links: skip the taken names, then rename
    } else {
      err = ::rename(tmp.c_str(), aside.c_str()) == 0 ? 0 : errno;
    }
  }
  ::unlink(tmp.c_str());
  if (err != 0) {
    why = "cannot keep a copy beside " + file_.string() + ": " + errorText(err);
    return {};
  }
  if (const int e = syncFolder(folderOf(file_)); e != 0) {
    why = "cannot sync the folder of " + aside.string() + ": " + errorText(e);
    return {};
  }
  return aside.string();
}

SettingsStorage::Written SettingsFile::save(const SettingsChanges& changes, std::string& why,
                                            std::string& note) {
  const fs::path folder = folderOf(resolveLinks(file_));
  std::error_code ec;
  fs::create_directories(folder, ec);
  const FolderLock lock(folder);  // from the read to the rename: one writer at a time
  return SettingsStorage::save(changes, why, note);
}

SettingsStorage::Written SettingsFile::write(const std::string& text, std::string& why) {
  const fs::path target = resolveLinks(file_);
  const fs::path folder = folderOf(target);
  std::error_code ec;
  fs::create_directories(folder, ec);
  fs::path tmp;
  int fd = createTemporary(target, tmp);
  int err = errno;
  if (fd < 0) {
    why = "cannot write " + target.string() + ": " + errorText(err);
    return Written::Failed;
  }
  bool ok = fillAndClose(fd, tmp, text, err);
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    ok = false;
  }
  if (!ok) {
    why = "cannot write " + target.string() + ": " + errorText(err);
    return Written::Failed;
  }
  if (const int e = syncFolder(folder); e != 0) {
    // The new text is in place but may not outlive a power cut: not a finished save.
    why = "cannot sync the folder of " + target.string() + ": " + errorText(e);
    return Written::Failed;
  }
  return Written::Done;
}

}  // namespace corral

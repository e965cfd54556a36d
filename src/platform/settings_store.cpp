#include "platform/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace corral {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool validKey(std::string_view k) {
  if (k.empty() || k.size() > 256) return false;
  for (char c : k) {
    auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == '=' || u == 0x7f) return false;
  }
  return true;
}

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

std::filesystem::path freeAsideName(const std::filesystem::path& file) {
  std::error_code ec;
  for (int i = 1;; ++i) {
    std::filesystem::path p = file;
    p += ".bad" + (i == 1 ? std::string() : "-" + std::to_string(i));
    if (!std::filesystem::exists(p, ec)) return p;
  }
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

SettingsStore::SettingsStore(std::unique_ptr<SettingsStorage> storage) : storage_(std::move(storage)) {
  std::string text;
  if (!storage_ || !storage_->read(text)) return;
  int bad = parse(text, entries_);
  if (bad > 0) {
    std::string aside = storage_->keepAside(text);
    std::fprintf(stderr,
                 "corral: stored settings have %d malformed line(s); they were dropped, the "
                 "original is kept as %s\n",
                 bad, aside.c_str());
    persist();
  }
}

int SettingsStore::parse(std::string_view text, std::vector<std::pair<std::string, int>>& out) {
  int bad = 0;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    line = trim(line);
    if (line.empty() || line.front() == '#') continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      ++bad;
      continue;
    }
    std::string_view key = trim(line.substr(0, eq));
    std::string_view val = trim(line.substr(eq + 1));
    int v = 0;
    const char* first = val.data();
    const char* last = val.data() + val.size();
    if (!val.empty() && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (!validKey(key) || val.empty() || ec != std::errc() || ptr != last) {
      ++bad;
      continue;
    }
    bool replaced = false;
    for (auto& e : out) {
      if (e.first == key) {
        e.second = v;
        replaced = true;
      }
    }
    if (!replaced) out.emplace_back(std::string(key), v);
  }
  return bad;
}

std::string SettingsStore::serialize(const std::vector<std::pair<std::string, int>>& entries) {
  std::string s;
  for (const auto& [k, v] : entries) {
    s += k;
    s += '=';
    s += std::to_string(v);
    s += '\n';
  }
  return s;
}

void SettingsStore::load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream buf;
  if (in) buf << in.rdbuf();
  if (!in || !std::filesystem::is_regular_file(file_, ec)) {
    auto aside = freeAsideName(file_);
    std::filesystem::rename(file_, aside, ec);
    std::fprintf(stderr, "corral: settings file %s is unreadable; kept as %s, using defaults\n",
                 file_.c_str(), aside.c_str());
    return;
  }
  std::string text = buf.str();
  int bad = parse(text, entries_);
  if (bad > 0) {
    auto aside = freeAsideName(file_);
    std::filesystem::copy_file(file_, aside, ec);
    std::fprintf(stderr,
                 "corral: settings file %s has %d malformed line(s); they were dropped, the "
                 "original is kept as %s\n",
                 file_.c_str(), bad, aside.c_str());
    persist();  // so the next start does not report the same lines again
  }
}

bool SettingsStore::has(std::string_view key) const {
  for (const auto& e : entries_)
    if (e.first == key) return true;
  return false;
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
  for (const auto& e : entries_)
    if (e.first == key) return e.second;
  return defaultValue;
}

bool SettingsStore::setInt(std::string_view key, int value) {
  if (!validKey(key)) {
    std::fprintf(stderr, "corral: refusing settings key '%.*s'\n", static_cast<int>(key.size()),
                 key.data());
    return false;
  }
  bool found = false;
  for (auto& e : entries_) {
    if (e.first == key) {
      if (e.second == value) return true;  // unchanged: no disk write
      e.second = value;
      found = true;
      break;
    }
  }
  if (!found) entries_.emplace_back(std::string(key), value);
  if (observer_) observer_(observerCtx_, key, value);
  return persist();
}

bool SettingsStore::persist() {
  if (storage_) {
    if (!storage_->write(serialize(entries_))) {
      std::fprintf(stderr, "corral: cannot store the settings\n");
      return false;
    }
    ++diskWrites_;
    return true;
  }
  if (file_.empty()) return true;
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  std::string text = serialize(entries_);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "corral: cannot write %s: %s\n", tmp.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), file_.c_str()) == 0;
  if (!ok) {
    std::fprintf(stderr, "corral: cannot write %s: %s\n", file_.c_str(), std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::filesystem::path dir = file_.has_parent_path() ? file_.parent_path() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  ++diskWrites_;
  return true;
}

}  // namespace corral

#pragma once
// The settings text in one file (the native storage).
//
// - Reading takes only a regular file of at most kMaxBytes, and never blocks: a folder, a
//   named pipe, a device or an oversized file is no settings file and is moved aside whole
//   (renamed), so nothing is lost; a file that exists but cannot be read (permissions, an I/O
//   error) is reported untouchable and left as it is.
// - Writing goes to a temporary file of a unique name in the target's own folder, which is
//   flushed, renamed over the target and the folder synced; a symlinked file is written
//   through to its target. A failed write removes its temporary file. A save holds a lock on
//   the folder from its read to its rename, so two copies of the game never interleave.
// - A copy kept aside (settings.ini.bad, .bad-2, ...) is written the same way and linked to
//   its name only when whole.
// - Temporary files left by a killed writer are removed when the file is read. A temporary
//   is named after its writer's process id and start time, so one whose id a later process
//   (after a reboot) took is known as stale too.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/settings_store.h"

namespace corral {

class SettingsFile final : public SettingsStorage {
 public:
  /// Far above any real settings file, far below a memory problem.
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

  explicit SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}
  Found read(std::string& text, std::string& note) override;
  Written write(const std::string& text, std::string& why) override;
  Written save(const SettingsChanges& changes, std::string& why, std::string& note) override;
  std::size_t maxBytes() const override { return kMaxBytes; }
  std::string keepAside(const std::string& text, std::string& why) override;
  std::string name() const override { return "settings file " + file_.string(); }

 private:
  /// Moves what stands at the file's place aside; `what` says what it is.
  Found moveAside(const std::string& what, std::string& note);
  void removeStaleTemporaries() const;
  /// Creates a fresh temporary beside `target`; -1 with errno set when it cannot.
  int createTemporary(const std::filesystem::path& target, std::filesystem::path& made);

  std::filesystem::path file_;
  std::uint64_t serial_ = 0;  // numbers this process's temporary files
};

}  // namespace corral

#pragma once
// Persistent integer settings by key, in one `KEY=VALUE` text file.
//
// A write that changes a value reaches disk atomically (temporary file, flush, rename), so a
// crash or kill leaves either the old or the new file, never a torn one. A write of the value
// already held touches no disk. Loading checks syntax only: a line `KEY=VALUE` with a 32-bit
// integer; values are never reinterpreted. Lines that do not parse are dropped with one
// diagnostic, and the original file is kept aside so nothing is lost.
//
// The file is the default place; a SettingsStorage puts the same text elsewhere (the browser
// keeps it in localStorage, written whole on each change).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corral {

class EventSink;

/// Somewhere other than a file that holds the store's whole text.
class SettingsStorage {
 public:
  virtual ~SettingsStorage() = default;
  /// The stored text; false when nothing is stored.
  virtual bool read(std::string& text) = 0;
  /// Replaces the stored text as one whole, at once; false if it could not be stored.
  virtual bool write(const std::string& text) = 0;
  /// Keeps a text that did not parse beside the store; returns where, for the diagnostic.
  virtual std::string keepAside(const std::string& text) = 0;
};

class SettingsStore {
 public:
  /// In memory only (tests).
  SettingsStore() = default;
  /// Backed by this file; loads it now. A missing file is an empty store.
  explicit SettingsStore(std::filesystem::path file);
  /// Backed by this storage; loads it now.
  explicit SettingsStore(std::unique_ptr<SettingsStorage> storage);

  int getInt(std::string_view key, int defaultValue) const;
  bool has(std::string_view key) const;
  /// Stores and, if the value changed, persists at once. Returns false if the disk write
  /// failed (the value is still held in memory; the next change tries again).
  bool setInt(std::string_view key, int value);

  /// Called with (key, value) for every value that changed.
  using Observer = void (*)(void* ctx, std::string_view key, int value);
  void setObserver(Observer fn, void* ctx) {
    observer_ = fn;
    observerCtx_ = ctx;
  }

  /// Number of files written so far.
  std::uint64_t diskWrites() const { return diskWrites_; }
  const std::filesystem::path& file() const { return file_; }
  const std::vector<std::pair<std::string, int>>& entries() const { return entries_; }

  /// Parses a settings file's text. Appends the well-formed entries (a later line for the
  /// same key wins) and returns the number of lines that did not parse.
  static int parse(std::string_view text, std::vector<std::pair<std::string, int>>& out);
  static std::string serialize(const std::vector<std::pair<std::string, int>>& entries);

 private:
  void load();
  bool persist();

  std::filesystem::path file_;
  std::unique_ptr<SettingsStorage> storage_;
  std::vector<std::pair<std::string, int>> entries_;
  std::uint64_t diskWrites_ = 0;
  Observer observer_ = nullptr;
  void* observerCtx_ = nullptr;
};

}  // namespace corral

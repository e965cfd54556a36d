#pragma once
// Persistent integer settings by key, in one `KEY=VALUE` text.
//
// A write that changes a value replaces the stored text as one whole (a file natively:
// temporary file, flush, rename), so a crash or kill leaves either the old or the new text,
// never a torn one. A write of the value already held touches no storage. Each save puts the
// keys this run changed onto the text as it is stored just before the write, so what a second
// copy of the game (or a second browser tab) stored under other keys survives; of two writers
// of one key the later wins. Loading checks syntax only: a line `KEY=VALUE` with a 32-bit
// integer; values are never reinterpreted. Lines that do not parse, and a key given twice
// (the later value is used), are dropped with one diagnostic, once the original text is kept
// whole aside; if it cannot be kept, nothing replaces it for the rest of the run and play goes
// on from memory. The same holds for stored settings that exist but cannot be read. A save
// never stores a text larger than the storage reads back: past that, the keys the game does
// not use are dropped, the whole text kept aside first.
//
// Where the text lives is a SettingsStorage: a file (settings_file.h), the browser's
// localStorage, or a writer thread in front of the file (the game thread never waits on the
// disk; outcomes are reported at `reportWrites`).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corral {

/// What one save carries: this run's values of the keys it changed.
struct SettingsChanges {
  std::vector<std::pair<std::string, int>> values;
  /// A text already kept aside at load: found again just before the write, it is not kept a
  /// second time.
  std::string keptAside;
  /// Sets `key` to `value`, in place if present.
  void set(const std::string& key, int value);
};

/// Somewhere that holds the store's whole text.
class SettingsStorage {
 public:
  enum class Found {
    Nothing,      // nothing stored, or what stood there was moved aside (the note says so)
    Text,         // the text was read
    Untouchable,  // something is stored that cannot be read: it must not be replaced
  };
  enum class Written { Done, Failed, Queued };
  /// How a queued write ended. Writes are counted from 1 in the order `write` was called; one
  /// outcome settles every write up to `upTo` (a newer text replaces older ones still waiting).
  struct Outcome {
    std::uint64_t upTo = 0;
    bool ok = true;
    std::string why;
    std::string note;  // what the save kept aside, for the diagnostic
  };

  virtual ~SettingsStorage() = default;
  /// What is stored. `note`, when set, says what was found for the diagnostic (why it is
  /// untouchable, or where something that was no settings text was moved).
  virtual Found read(std::string& text, std::string& note) = 0;
  /// Replaces the stored text as one whole. Failed: `why` says why.
  virtual Written write(const std::string& text, std::string& why) = 0;
  /// Stores `changes` onto the text stored now (read just before the write: SettingsStore::
  /// merge). What the merged text cannot hold is kept aside first (`note` says where); what
  /// cannot be read or kept aside is not replaced (Failed, with `why`).
  virtual Written save(const SettingsChanges& changes, std::string& why, std::string& note);
  /// The largest text that `read` takes back.
  virtual std::size_t maxBytes() const { return static_cast<std::size_t>(-1); }
  /// Keeps a text that did not parse beside the store, whole, before anything replaces it.
  /// Returns where, or "" (with `why`) when it could not be kept.
  virtual std::string keepAside(const std::string& text, std::string& why) = 0;
  /// Names the storage for diagnostics ("settings file /x/settings.ini").
  virtual std::string name() const = 0;
  /// The next outcome of a queued write, oldest first; false when none is waiting.
  virtual bool takeOutcome(Outcome&) { return false; }
  /// Returns once no write is queued or under way. Safe to call from any thread.
  virtual void flush() {}
};

class SettingsStore {
 public:
  /// In memory only (tests).
  SettingsStore() = default;
  /// Backed by this file, written on the caller's thread; loads it now. A missing file is an
  /// empty store.
  explicit SettingsStore(const std::filesystem::path& file);
  /// Backed by this storage; loads it now.
  explicit SettingsStore(std::unique_ptr<SettingsStorage> storage);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  int getInt(std::string_view key, int defaultValue) const;
  bool has(std::string_view key) const;
  /// Stores and, if the value changed, persists it. Returns false if the write failed or is
  /// not allowed this run (the value is still held in memory; the next change or `flush`
  /// tries again).
  /// A queued write returns true; its failure comes through `reportWrites`.
  bool setInt(std::string_view key, int value);

  /// Reports the outcomes of queued writes that have ended (call once a frame, on the game
  /// thread): a failure is printed and handed to the failure observer.
  void reportWrites();
  /// Waits until every write has ended, then reports; values whose write failed are tried
  /// once more (quit, the app going to the background).
  void flush();
  /// Waits until every write has ended, reporting nothing: for a thread other than the game's
  /// (a phone's background notice).
  void waitForWrites() {
    if (storage_) storage_->flush();
  }

  /// Called with (key, value) for every value that changed, at once.
  using Observer = void (*)(void* ctx, std::string_view key, int value);
  void setObserver(Observer fn, void* ctx) {
    observer_ = fn;
    observerCtx_ = ctx;
  }
  /// Called with (key, why) for every changed value whose write failed or was not allowed.
  using FailureObserver = void (*)(void* ctx, std::string_view key, std::string_view why);
  void setFailureObserver(FailureObserver fn, void* ctx) {
    failureObserver_ = fn;
    failureCtx_ = ctx;
  }

  /// Keys changed this run whose values are not stored: their write failed or was not
  /// allowed, and no later write made it good. Empty once everything set is stored.
  const std::vector<std::string>& unsaved() const { return unsaved_; }
  /// Why the latest write that left a key unsaved failed.
  const std::string& unsavedWhy() const { return unsavedWhy_; }

  /// Number of whole texts stored so far.
  std::uint64_t diskWrites() const { return diskWrites_; }
  /// Why nothing is written this run ("" when writes go ahead).
  const std::string& frozen() const { return frozen_; }
  const std::vector<std::pair<std::string, int>>& entries() const { return entries_; }

  /// Parses a settings file's text. Appends the well-formed entries (a later line for the
  /// same key wins; such keys are added to `duplicates` once each, when given) and returns the
  /// number of lines that did not parse.
  static int parse(std::string_view text, std::vector<std::pair<std::string, int>>& out,
                   std::vector<std::string>* duplicates = nullptr);
  static std::string serialize(const std::vector<std::pair<std::string, int>>& entries);

  /// A save's text: `changes` put onto the `stored` text.
  struct Merged {
    std::string text;
    /// What `stored` holds that `text` drops (damaged lines, a key given twice, keys the game
    /// does not use past `maxBytes`), for the diagnostic; "" when nothing is dropped or the
    /// text was kept aside already. The stored text is to be kept aside before it is replaced.
    std::string dropped;
    bool fits = true;  // text is at most maxBytes
  };
  static Merged merge(std::string_view stored, const SettingsChanges& changes,
                      std::size_t maxBytes);

 private:
  void load();
  bool persist(std::string_view key);
  /// Hands `keys` (and every key still unsaved) to the storage's save.
  bool submit(std::vector<std::string> keys, const std::string& keptAside = {});
  void failed(std::string_view key, std::string_view why);
  void remember(std::string key, std::string_view why);
  void forget(const std::string& key);

  std::unique_ptr<SettingsStorage> storage_;
  std::vector<std::pair<std::string, int>> entries_;
  std::string frozen_;
  // Queued writes not settled yet: (write number, key it carried).
  std::vector<std::pair<std::uint64_t, std::string>> pending_;
  // Keys whose last write failed, with no whole text stored since.
  std::vector<std::string> unsaved_;
  std::string unsavedWhy_;
  std::uint64_t submitted_ = 0;
  std::uint64_t diskWrites_ = 0;
  Observer observer_ = nullptr;
  void* observerCtx_ = nullptr;
  FailureObserver failureObserver_ = nullptr;
  void* failureCtx_ = nullptr;
};

}  // namespace corral

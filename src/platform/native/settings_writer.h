#pragma once
// A settings storage that writes on a thread of its own, so the game thread never waits on
// the disk (native builds only; the browser's localStorage is synchronous).
//
// `save` hands the changes over and returns at once; the thread saves them through the storage
// it wraps (for a file: read, merge, temporary file, flush, rename, folder sync), so they land
// on the text as stored at that moment. Changes handed over while a save is under way wait,
// and newer ones join them (a newer value of a key replaces the older). The load's reading
// and keeping aside happen on the caller's thread, before any save; `write` passes a whole
// text straight through, on the caller's thread.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings_store.h"

namespace corral {

class SettingsWriter final : public SettingsStorage {
 public:
  explicit SettingsWriter(std::unique_ptr<SettingsStorage> inner);
  /// Writes what is still waiting, then ends the thread.
  ~SettingsWriter() override;
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  Found read(std::string& text, std::string& note) override { return inner_->read(text, note); }
  std::string keepAside(const std::string& text, std::string& why) override {
    return inner_->keepAside(text, why);
  }
  std::string name() const override { return inner_->name(); }
  Written write(const std::string& text, std::string& why) override {
    return inner_->write(text, why);
  }
  Written save(const SettingsChanges& changes, std::string& why, std::string& note) override;
  std::size_t maxBytes() const override { return inner_->maxBytes(); }
  bool takeOutcome(Outcome& o) override;
  void flush() override;

 private:
  void loop();

  std::unique_ptr<SettingsStorage> inner_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  SettingsChanges waiting_;  // the changes not yet taken by the thread
  bool hasWaiting_ = false;
  bool busy_ = false;
  bool stop_ = false;
  std::uint64_t submitted_ = 0;
  std::vector<Outcome> outcomes_;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace corral

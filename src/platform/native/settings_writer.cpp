/*
 * Moves saving onto one background thread, so the caller does not wait for the storage. save()
 * gathers changes in waiting_, loop() swaps them out and writes them through inner_, and
 * takeOutcome() hands back the results in order. The mutex guards all that the two threads share.
 */
#include "platform/native/settings_writer.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace corral {

SettingsWriter::SettingsWriter(std::unique_ptr<SettingsStorage> inner) : inner_(std::move(inner)) {
  // The thread takes no signals: a SIGTERM or SIGINT goes to the game thread, which finishes
  // its frame and flushes this writer.
  sigset_t all, old;
  // A new thread inherits its creator's signal mask, so all are blocked before it starts and
  // restored after.
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  thread_ = std::thread([this] { loop(); });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// The loop ends only when nothing waits, so queued changes are still written before join()
// returns.
SettingsWriter::~SettingsWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

SettingsStorage::Written SettingsWriter::save(const SettingsChanges& changes, std::string&,
                                              std::string&) {
  {
    std::lock_guard lock(mutex_);
    if (!hasWaiting_) {
      waiting_.values.clear();
      waiting_.keptAside = changes.keptAside;
    }
    for (const auto& [key, value] : changes.values) waiting_.set(key, value);
    hasWaiting_ = true;
    ++submitted_;
  }
  wake_.notify_one();
  return Written::Queued;
}

bool SettingsWriter::takeOutcome(Outcome& o) {
  std::lock_guard lock(mutex_);
  if (outcomes_.empty()) return false;
  o = std::move(outcomes_.front());
  outcomes_.erase(outcomes_.begin());
  return true;
}

void SettingsWriter::flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !hasWaiting_ && !busy_; });
}

void SettingsWriter::loop() {
  SettingsChanges changes;
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return hasWaiting_ || stop_; });
    if (!hasWaiting_) break;  // stopping, and everything is written
    std::swap(changes, waiting_);
    hasWaiting_ = false;
    busy_ = true;
    // One write may cover several saves: if saves 2 and 3 arrive during write 1, the next outcome
    // has upTo 3.
    const std::uint64_t upTo = submitted_;
    // Unlocked while writing so save() can go on queueing; busy_ keeps flush() waiting meanwhile.
    lock.unlock();
    Outcome o;
    o.upTo = upTo;
    o.ok = inner_->save(changes, o.why, o.note) == Written::Done;
    lock.lock();
    outcomes_.push_back(std::move(o));
    busy_ = false;
    idle_.notify_all();
  }
}

}  // namespace corral

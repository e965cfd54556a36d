/*
 * Holds integer settings in memory and carries changes to a storage object, which puts them onto
 * the text stored at that moment. Construction reads and parses that text; if it is unreadable, or
 * damaged with no copy kept, the store freezes and later changes stay in memory. setInt updates
 * the entries, tells the observer, then goes through persist and submit to the storage's save. The
 * result is known at once or, for a queued write, when reportWrites matches the outcome to the
 * write's number. Keys whose write failed wait in unsaved_ and travel with the next save.
 */
#include "platform/settings_store.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <unordered_map>

#include "platform/settings_file.h"
#include "platform/settings_keys.h"

namespace corral {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Some editors save UTF-8 with a byte-order mark; it is no part of the first key.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// serialize writes keys raw, so a space, '=' or line break inside one would change how parse reads
// the line back. Both parse and setInt check here, which keeps such keys out of the file and out
// of memory.
bool validKey(std::string_view k) {
  if (k.empty() || k.size() > 256) return false;
  // A key saved first would lose such a start on the way back.
  if (k.substr(0, kByteOrderMark.size()) == kByteOrderMark) return false;
  for (char c : k) {
    // Without the cast, UTF-8 bytes would be negative where char is signed and would be refused as
    // control characters.
    auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == '=' || u == 0x7f) return false;
  }
  return true;
}

}  // namespace

SettingsStore::SettingsStore(const std::filesystem::path& file)
    : SettingsStore(std::make_unique<SettingsFile>(file)) {}

SettingsStore::SettingsStore(std::unique_ptr<SettingsStorage> storage)
    : storage_(std::move(storage)) {
  if (storage_) load();
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::load() {
  std::string text, note;
  switch (storage_->read(text, note)) {
    case SettingsStorage::Found::Nothing:
      if (!note.empty()) std::fprintf(stderr, "corral: %s\n", note.c_str());
      return;
    case SettingsStorage::Found::Untouchable:
      frozen_ = "the stored settings could not be read";
      std::fprintf(stderr,
                   "corral: %s; it is left as it is, play goes on with defaults and nothing is "
                   "saved this run\n",
                   note.c_str());
      return;
    case SettingsStorage::Found::Text:
      break;
  }
  std::vector<std::string> twice;
  const int bad = parse(text, entries_, &twice);
  if (bad == 0 && twice.empty()) return;
  std::string what;
  if (bad > 0) what = std::to_string(bad) + " malformed line(s)";
  for (const std::string& k : twice)
    what += (what.empty() ? "" : ", ") + ("the key " + k + " more than once");
  std::string why;
  const std::string aside = storage_->keepAside(text, why);
  const std::string name = storage_->name();
  if (aside.empty()) {
    // Rewriting now would drop the malformed lines while no copy of them exists.
    frozen_ = "the damaged stored settings could not be kept aside";
    std::fprintf(stderr,
                 "corral: %s has %s, and no copy of it could be kept aside (%s); it is left as "
                 "it is, play goes on from memory and nothing is saved this run\n",
                 name.c_str(), what.c_str(), why.c_str());
    return;
  }
  std::fprintf(stderr, "corral: %s has %s; %s, the original is kept as %s\n", name.c_str(),
               what.c_str(),
               bad > 0 && twice.empty() ? "they were dropped"
               : bad > 0                ? "they were dropped (of a key given twice the later "
                                          "value is used)"
                                        : "the later value is used",
               aside.c_str());
  // No key is named: the save parses the stored text again and writes back only its good entries.
  // Passing the text lets merge see that this damage already has a copy, so no second one is made.
  submit({}, text);  // so the next start does not report the same lines again
}

int SettingsStore::parse(std::string_view text, std::vector<std::pair<std::string, int>>& out,
                         std::vector<std::string>* duplicates) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  // Keys seen so far, as views into `text`, so a file of many keys loads in linear time.
  std::vector<std::pair<std::string_view, int>> found;
  std::unordered_map<std::string_view, std::size_t> at;
  at.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  int bad = 0;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    line = trim(line);
    // These are not counted as bad, but they leave no entry either, so a text serialized later no
    // longer has them.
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
    // from_chars reads a minus sign but not a plus, so +5 needs its sign skipped. The empty check
    // comes first because an empty value has no first character to read.
    if (!val.empty() && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // The number must fill the whole value: 12x leaves ptr short of last, and 2147483648 sets ec
    // because it does not fit a 32-bit int.
    if (!validKey(key) || val.empty() || ec != std::errc() || ptr != last) {
      ++bad;
      continue;
    }
    // The map gives a key's place in found, so a repeat overwrites the value where the key first
    // stood. A=1, B=2, A=3 gives A=3, B=2 and reports A once.
    auto [it, added] = at.try_emplace(key, found.size());
    if (added) {
      found.emplace_back(key, v);
    } else {
      found[it->second].second = v;
      if (duplicates && std::find(duplicates->begin(), duplicates->end(), key) == duplicates->end())
        duplicates->emplace_back(key);
    }
  }
  // Reserved first, so the views into `out` stay valid while it grows.
  out.reserve(out.size() + found.size());
  // Short strings usually keep their characters inside the object, so a reallocation of out would
  // leave these views dangling. Keys appended below need no entry here, since found has each key
  // once.
  std::unordered_map<std::string_view, std::size_t> old;
  for (std::size_t i = 0; i < out.size(); ++i) old.emplace(out[i].first, i);
  for (const auto& [key, v] : found) {
    if (auto it = old.find(key); it != old.end())
      out[it->second].second = v;
    else
      out.emplace_back(std::string(key), v);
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
  // Refused before anything changes: unlike a value whose write failed, this one is not held in
  // memory, and no observer hears of it.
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
  return persist(key);
}

void SettingsStore::failed(std::string_view key, std::string_view why) {
  if (failureObserver_ && !key.empty()) failureObserver_(failureCtx_, key, why);
}

bool SettingsStore::persist(std::string_view key) {
  if (!storage_) return true;
  if (!frozen_.empty()) {
    failed(key, frozen_);
    remember(std::string(key), frozen_);
    return false;
  }
  return submit({std::string(key)});
}

void SettingsStore::remember(std::string key, std::string_view why) {
  if (key.empty()) return;
  unsavedWhy_ = why;
  if (std::find(unsaved_.begin(), unsaved_.end(), key) == unsaved_.end())
    unsaved_.push_back(std::move(key));
}

void SettingsStore::forget(const std::string& key) {
  unsaved_.erase(std::remove(unsaved_.begin(), unsaved_.end(), key), unsaved_.end());
}

bool SettingsStore::submit(std::vector<std::string> keys, const std::string& keptAside) {
  // A save carries every change not yet stored: a value whose write failed goes with the next.
  for (const std::string& k : unsaved_)
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  keys.erase(std::remove(keys.begin(), keys.end(), std::string()), keys.end());
  SettingsChanges changes;
  changes.keptAside = keptAside;
  // Values are read from memory now, so a key whose earlier write failed goes out with its current
  // value, not the one that failed. The has check skips a key without an entry, so the default 0
  // is never stored.
  for (const std::string& k : keys)
    if (has(k)) changes.values.emplace_back(k, getInt(k, 0));
  std::string why, note;
  // Counted before the save, so the first write is number 1, the numbering that Outcome::upTo
  // uses.
  ++submitted_;
  const SettingsStorage::Written written = storage_->save(changes, why, note);
  if (!note.empty()) std::fprintf(stderr, "corral: %s\n", note.c_str());
  switch (written) {
    case SettingsStorage::Written::Done:
      ++diskWrites_;
      for (const std::string& k : keys) forget(k);
      return true;
    case SettingsStorage::Written::Queued:
      // Keys already in unsaved_ stay there until the outcome arrives. Changing one key twice can
      // put it in pending_ under two numbers.
      for (std::string& k : keys) pending_.emplace_back(submitted_, std::move(k));
      return true;
    case SettingsStorage::Written::Failed:
      std::fprintf(stderr, "corral: %s\n", why.c_str());
      for (std::string& k : keys) {
        // The report must come first, because remember takes the string by move.
        failed(k, why);
        remember(std::move(k), why);
      }
      return false;
  }
  return false;
}

void SettingsStore::reportWrites() {
  if (!storage_) return;
  SettingsStorage::Outcome o;
  while (storage_->takeOutcome(o)) {
    // pending_ is in rising order of write number, so the settled writes are a prefix: with
    // numbers 3, 4 and 5 waiting, an outcome up to 4 settles the first two.
    std::size_t settled = 0;
    while (settled < pending_.size() && pending_[settled].first <= o.upTo) ++settled;
    if (!o.note.empty()) std::fprintf(stderr, "corral: %s\n", o.note.c_str());
    if (o.ok) {
      ++diskWrites_;
      // One text carried every key of the writes it settles.
      for (std::size_t i = 0; i < settled; ++i) forget(pending_[i].second);
    } else {
      std::fprintf(stderr, "corral: %s\n", o.why.c_str());
      for (std::size_t i = 0; i < settled; ++i) {
        failed(pending_[i].second, o.why);
        remember(std::move(pending_[i].second), o.why);
      }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(settled));
  }
}

void SettingsStore::flush() {
  waitForWrites();
  reportWrites();
  // Values whose write failed get one more try before the run ends or goes to the background
  // (a disk that was full at the win may have room by now).
  if (!unsaved_.empty() && frozen_.empty()) {
    std::vector<std::string> keys;
    // The swap empties unsaved_, so after the retry it holds only what failed again. There is one
    // retry and no loop, so a disk that stays full cannot keep flush repeating.
    keys.swap(unsaved_);
    submit(std::move(keys));
    waitForWrites();
    reportWrites();
  }
}

void SettingsChanges::set(const std::string& key, int value) {
  for (auto& [k, v] : values)
    if (k == key) {
      v = value;
      return;
    }
  values.emplace_back(key, value);
}

// Starts from the stored text, not from this run's memory: if another copy stored X=2 after this
// run loaded X=1, and X was not changed here, 2 stays.
SettingsStore::Merged SettingsStore::merge(std::string_view stored, const SettingsChanges& changes,
                                           std::size_t maxBytes) {
  std::vector<std::pair<std::string, int>> entries;
  std::vector<std::string> twice;
  const int bad = parse(stored, entries, &twice);
  for (const auto& [key, value] : changes.values) {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&key = key](const auto& e) { return e.first == key; });
    if (it != entries.end())
      it->second = value;
    else
      entries.emplace_back(key, value);
  }
  Merged m;
  m.text = serialize(entries);
  // An exact match with keptAside means load already copied this very text. With no bad lines,
  // twice cannot be empty here, so front is valid.
  if ((bad > 0 || !twice.empty()) && stored != changes.keptAside)
    m.dropped = bad > 0 ? "malformed lines" : "the key " + twice.front() + " more than once";
  if (m.text.size() > maxBytes) {
    // The game's own keys, and this run's, before anything another program stored.
    auto foreign = [&changes](const auto& e) {
      for (const char* own : {keys::kSound, keys::kVibrate, keys::kHighLevel})
        if (e.first == own) return false;
      return std::none_of(changes.values.begin(), changes.values.end(),
                          [&e](const auto& c) { return c.first == e.first; });
    };
    entries.erase(std::remove_if(entries.begin(), entries.end(), foreign), entries.end());
    m.text = serialize(entries);
    // This replaces any earlier value of dropped, and is set even for a text already kept aside at
    // load.
    m.dropped = "more than " + std::to_string(maxBytes) +
                " bytes with this run's values; the keys the game does not use were dropped";
  }
  m.fits = m.text.size() <= maxBytes;
  return m;
}

SettingsStorage::Written SettingsStorage::save(const SettingsChanges& changes, std::string& why,
                                               std::string& note) {
  std::string stored;
  switch (read(stored, note)) {
    case Found::Untouchable:
      why = note + "; it is left as it is";
      // The note has moved into why; left set, submit would print it a second time.
      note.clear();
      return Written::Failed;
    case Found::Nothing:
      stored.clear();
      break;
    case Found::Text:
      break;
  }
  const SettingsStore::Merged m = SettingsStore::merge(stored, changes, maxBytes());
  // Tested before keepAside, so a save that cannot succeed makes no copy.
  if (!m.fits) {
    why = "cannot write " + name() + ": this run's values alone pass its size limit";
    return Written::Failed;
  }
  if (!m.dropped.empty()) {
    std::string whyNot;
    const std::string aside = keepAside(stored, whyNot);
    if (aside.empty()) {
      why = name() + " held " + m.dropped + ", and no copy of it could be kept aside (" + whyNot +
            "); it is left as it is";
      return Written::Failed;
    }
    note += (note.empty() ? "" : "; ") + name() + " held " + m.dropped +
            "; the original is kept as " + aside;
  }
  return write(m.text, why);
}

}  // namespace corral

// The settings writer thread: the game thread hands a text over and goes on while the disk
// waits; only the newest text is written; outcomes come back at reportWrites; flushing and
// the end of the writer leave everything written.

#include "platform/native/settings_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/settings_file.h"
#include "platform/settings_store.h"
#include "settings_files.h"

namespace corral {
namespace {

// A storage whose writes wait at a gate the test opens; it records what reached it.
struct GatedStorage final : SettingsStorage {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  int entered = 0;
  bool fail = false;
  std::vector<std::string> written;

  Found read(std::string&, std::string&) override { return Found::Nothing; }
  std::string keepAside(const std::string&, std::string&) override { return "aside"; }
  std::string name() const override { return "gated"; }
  Written write(const std::string& text, std::string& why) override {
    std::unique_lock lock(m);
    ++entered;
    cv.notify_all();
    cv.wait(lock, [this] { return open; });
    written.push_back(text);
    if (fail) {
      why = "the disk is full";
      return Written::Failed;
    }
    return Written::Done;
  }
  void openGate() {
    std::lock_guard lock(m);
    open = true;
    cv.notify_all();
  }
  void waitUntilEntered(int n) {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return entered >= n; });
  }
};

struct Fixture {
  GatedStorage* gate;
  std::unique_ptr<SettingsStore> store;
  std::vector<std::string> failures;
  explicit Fixture(bool fail) {
    auto inner = std::make_unique<GatedStorage>();
    gate = inner.get();
    gate->fail = fail;
    store = std::make_unique<SettingsStore>(std::make_unique<SettingsWriter>(std::move(inner)));
    store->setFailureObserver(
        [](void* p, std::string_view k, std::string_view why) {
          static_cast<Fixture*>(p)->failures.push_back(std::string(k) + ": " + std::string(why));
        },
        this);
  }
};

TEST(SettingsWriter, TheGameGoesOnWhileTheDiskWaitsAndTheNewestTextWins) {
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "the write fails" : "the write lands");
    ::alarm(20);  // a game thread that waited on the gate would hang here
    Fixture f(fail);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(f.store->setInt("HighLevel", 2));
    f.gate->waitUntilEntered(1);  // the first text is on its way, held at the gate
    EXPECT_TRUE(f.store->setInt("HighLevel", 3));
    EXPECT_TRUE(f.store->setInt("SOUND", 0));
    f.store->reportWrites();
    EXPECT_TRUE(f.failures.empty());  // nothing has ended yet
    EXPECT_EQ(f.store->diskWrites(), 0u);

    f.gate->openGate();
    f.store->flush();
    ::alarm(0);
    const std::string err = testing::internal::GetCapturedStderr();
    // The middle text was replaced by the newest before the thread took it; a failed text is
    // tried once more at the flush.
    std::vector<std::string> texts = {"HighLevel=2\n", "HighLevel=3\nSOUND=0\n"};
    if (fail) texts.push_back("HighLevel=3\nSOUND=0\n");
    EXPECT_EQ(f.gate->written, texts);
    if (fail) {
      EXPECT_EQ(f.failures, (std::vector<std::string>{
                                "HighLevel: the disk is full", "HighLevel: the disk is full",
                                "SOUND: the disk is full", "HighLevel: the disk is full",
                                "SOUND: the disk is full"}));
      EXPECT_NE(err.find("the disk is full"), std::string::npos) << err;
      EXPECT_EQ(f.store->diskWrites(), 0u);
    } else {
      EXPECT_TRUE(f.failures.empty());
      EXPECT_EQ(err, "");
      EXPECT_EQ(f.store->diskWrites(), 2u);
    }
  }
}

TEST(SettingsWriter, EndingTheWriterWritesWhatIsWaiting) {
  TempDir dir;
  {
    SettingsStore s(std::make_unique<SettingsWriter>(std::make_unique<SettingsFile>(dir.file())));
    for (int i = 1; i <= 50; ++i) ASSERT_TRUE(s.setInt("HighLevel", i));
  }
  EXPECT_EQ(readFile(dir.file()), "HighLevel=50\n");
  for (const auto& e : std::filesystem::directory_iterator(dir.path))
    EXPECT_EQ(e.path().filename(), "settings.ini");
}

// Two copies of the game (or two browser tabs) on one store: each save puts its own changes on
// the text as stored just then, so neither loses the other's keys, and of two writers of one
// key the later wins. The same through the file, the writer thread over it, and a storage
// shaped like the browser's (one shared text, read and written whole).
TEST(SettingsWriter, TwoWritersKeepEachOthersKeysAndTheLaterWriterOfAKeyWins) {
  struct SharedText final : SettingsStorage {
    std::string* text;
    explicit SharedText(std::string* t) : text(t) {}
    Found read(std::string& out, std::string&) override {
      out = *text;
      return text->empty() ? Found::Nothing : Found::Text;
    }
    Written write(const std::string& t, std::string&) override {
      *text = t;
      return Written::Done;
    }
    std::string keepAside(const std::string&, std::string&) override { return "aside"; }
    std::string name() const override { return "shared"; }
  };
  struct Row {
    const char* name;
    std::function<std::unique_ptr<SettingsStorage>(const TempDir&, std::string*)> make;
  };
  const Row rows[] = {
      {"file",
       [](const TempDir& d, std::string*) { return std::make_unique<SettingsFile>(d.file()); }},
      {"writer thread",
       [](const TempDir& d, std::string*) {
         return std::make_unique<SettingsWriter>(std::make_unique<SettingsFile>(d.file()));
       }},
      {"one shared text",
       [](const TempDir&, std::string* t) { return std::make_unique<SharedText>(t); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    std::string shared = "SOUND=0\nHighLevel=3\n";
    writeFile(dir.file(), shared);
    auto stored = [&] {
      return std::string(r.name) == "one shared text" ? shared : readFile(dir.file());
    };
    SettingsStore a(r.make(dir, &shared));
    SettingsStore b(r.make(dir, &shared));
    ASSERT_TRUE(a.setInt("SOUND", 1));
    a.flush();
    ASSERT_TRUE(b.setInt("HighLevel", 5));  // b still holds SOUND=0 from its start
    b.flush();
    EXPECT_EQ(stored(), "SOUND=1\nHighLevel=5\n");
    ASSERT_TRUE(b.setInt("VIBRATE", 0));
    b.flush();
    ASSERT_TRUE(a.setInt("VIBRATE", 1));  // the later writer of VIBRATE
    a.flush();
    EXPECT_EQ(stored(), "SOUND=1\nHighLevel=5\nVIBRATE=1\n");
    EXPECT_TRUE(a.unsaved().empty());
    EXPECT_TRUE(b.unsaved().empty());
  }
}

}  // namespace
}  // namespace corral

// When the app goes to the background (or its window is minimized), the settings writer has
// finished before SDL's report of it returns: a phone may end the app from there on.
#include "app/background_flush.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/native/settings_writer.h"
#include "platform/settings_store.h"

namespace corral {
namespace {

// A disk that takes its time.
struct SlowStorage final : SettingsStorage {
  std::atomic<int>* written;
  explicit SlowStorage(std::atomic<int>* w) : written(w) {}
  Found read(std::string&, std::string&) override { return Found::Nothing; }
  std::string keepAside(const std::string&, std::string&) override { return "aside"; }
  std::string name() const override { return "slow"; }
  Written write(const std::string&, std::string&) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ++*written;
    return Written::Done;
  }
};

TEST(BackgroundFlush, TheNoticeReturnsOnlyOnceTheSettingsAreWritten) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  struct Case {
    const char* what;
    SDL_Event event;
  };
  SDL_Event background{}, minimized{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  minimized.type = SDL_WINDOWEVENT;
  minimized.window.event = SDL_WINDOWEVENT_MINIMIZED;
  for (const Case& c : {Case{"background", background}, Case{"minimized", minimized}}) {
    SCOPED_TRACE(c.what);
    std::atomic<int> written{0};
    SettingsStore store(std::make_unique<SettingsWriter>(std::make_unique<SlowStorage>(&written)));
    BackgroundFlush flush(store);
    ASSERT_TRUE(store.setInt("HighLevel", 4));
    SDL_Event e = c.event;
    SDL_PushEvent(&e);
    EXPECT_EQ(written, 1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace corral

#pragma once
// Waits for the settings writer when the app goes to the background (a phone may end a
// backgrounded app without another word) or its window is minimized.
//
// A phone stops the game thread inside SDL's event poll once the app is backgrounded, before
// the loop could see the notice; so this watches SDL's events as they are reported, on the
// thread that reports them, and waits there until every settings write has ended.

namespace corral {

class SettingsStore;

class BackgroundFlush {
 public:
  explicit BackgroundFlush(SettingsStore& store);
  ~BackgroundFlush();
  BackgroundFlush(const BackgroundFlush&) = delete;
  BackgroundFlush& operator=(const BackgroundFlush&) = delete;

 private:
  SettingsStore& store_;
};

}  // namespace corral

/*
 * Ties an SDL event watch to the object's lifetime, with the store as the watch's user data, so
 * the callback reaches it without a global.
 */
#include "app/background_flush.h"

#include <SDL.h>

#include "platform/settings_store.h"

namespace corral {
namespace {

int flushOnBackground(void* store, SDL_Event* e) {
  const bool away = e->type == SDL_APP_WILLENTERBACKGROUND ||
                    e->type == SDL_APP_DIDENTERBACKGROUND || e->type == SDL_APP_TERMINATING ||
                    (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_MINIMIZED);
  if (away) static_cast<SettingsStore*>(store)->waitForWrites();
  return 1;
}

}  // namespace

BackgroundFlush::BackgroundFlush(SettingsStore& store) : store_(store) {
  SDL_AddEventWatch(&flushOnBackground, &store_);
}

// SDL finds a watch by callback and user data together, so both must match what the constructor
// registered.
BackgroundFlush::~BackgroundFlush() { SDL_DelEventWatch(&flushOnBackground, &store_); }

}  // namespace corral

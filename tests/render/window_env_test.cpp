// Opening the window may change the process's environment only while it opens: a browser the
// game starts later inherits the environment as the user left it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sdl/sdl_window.h"

namespace corral {
namespace {

std::optional<std::string> composeTableAfterOpening(const char* before) {
  if (before)
    setenv("XCOMPOSEFILE", before, 1);
  else
    unsetenv("XCOMPOSEFILE");
  sdl::WindowConfig config;
  config.fitToScreen = false;
  config.hidden = true;
  std::string error;
  auto window = sdl::SdlWindow::open(config, error);
  EXPECT_TRUE(window) << error;
  const char* after = std::getenv("XCOMPOSEFILE");
  return after ? std::optional<std::string>(after) : std::nullopt;
}

TEST(WindowEnv, TheComposeTableIsTheUsersOnceTheWindowIsOpen) {
  EXPECT_EQ(composeTableAfterOpening(nullptr), std::nullopt);
  EXPECT_EQ(composeTableAfterOpening("/tmp/my-compose"), "/tmp/my-compose");
  unsetenv("XCOMPOSEFILE");
}

}  // namespace
}  // namespace corral

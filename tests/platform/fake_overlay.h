#pragma once
// An advertising overlay the touch-routing tests cover and uncover by hand; it counts the
// close requests it gets and stays up until the test takes it down.

#include <string_view>

#include "platform/services.h"

namespace corral::test {

struct FakeOverlay final : AdOverlay {
  bool full = false;
  int closes = 0;
  bool bannerVisible() const override { return false; }
  bool fullScreenVisible() const override { return full; }
  std::string_view fullScreenKind() const override { return "interstitial"; }
  void closeFullScreen() override { ++closes; }
};

}  // namespace corral::test

#include <gtest/gtest.h>

#include "platform/engine.h"

namespace corral {
namespace {

TEST(EngineSmoke, LoadsASceneAndRunsFrames) {
  Engine e;
  e.setScenes({{"A", [](Engine& en) { en.createObject("Thing"); }}});
  ASSERT_TRUE(e.loadSceneNow(0));
  e.frame(1.0f / 60);
  EXPECT_NE(e.find("Thing"), nullptr);
}

}  // namespace
}  // namespace corral

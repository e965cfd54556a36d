// The twenty levels' thresholds typed out here, apart from the level table: a changed number
// in the table, or a controller that reads it wrongly, shows as a stage advance or a win at
// another count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixture.h"

namespace corral::test {
namespace {

// Stage thresholds of each level in order, the win threshold last.
const std::vector<std::vector<int>> kThresholds = {
    {43, 83},
    {84, 126, 212},
    {81, 307, 435, 525},
    {48, 208, 316, 464, 632},
    {54, 164, 306, 417, 475, 607},
    {120, 249, 361, 512, 640, 688, 762},
    {32, 110, 130, 304, 514, 630, 684, 732},
    {20, 42, 94, 209, 305, 320, 350, 380, 409},
    {30, 91, 136, 163, 226, 312, 352, 384, 440, 526},
    {38, 74, 138, 225, 357, 587, 887, 923, 953, 988, 1049},
    {144, 213, 257, 545, 633, 783, 903, 1011, 1051, 1099, 1141, 1221},
    {45, 98, 155, 219, 265, 300, 334, 343, 631, 702, 785, 918, 928},
    {67, 140, 176, 212, 256, 394, 450, 498, 618, 624, 908, 1008, 1188, 1458},
    {36, 90, 118, 166, 240, 292, 336, 466, 517, 551, 602, 619, 779, 922, 966},
    {15, 77, 127, 259, 319, 393, 483, 566, 615, 813, 848, 1128, 1800, 2472, 2724, 2851},
    {30, 74, 144, 183, 206, 292, 379, 704, 1162, 1786, 1911, 2223, 2583, 2936, 2986, 3578, 3617},
    {73, 124, 320, 640, 681, 981, 1281, 1898, 2140, 2227, 2297, 2873, 3525, 4149, 4189, 4501, 4551,
     5439},
    {13, 67, 101, 557, 1029, 1376, 1478, 1550, 1622, 1814, 2102, 2462, 2717, 2922, 3274, 3577, 3705,
     3925, 4145},
    {52,   86,   191,  252,  296,  516,  648,  1032, 1544, 1623,
     1879, 2263, 2748, 3425, 3462, 3766, 4058, 4528, 4840, 4893},
    {46,   98,   134,  179,  269,  569,  915,  966,  1068, 1230, 1456,
     1594, 1930, 2164, 2374, 2394, 2424, 2676, 2730, 2782, 2838},
};

// Each threshold is checked from both sides, one body short of it and then on it. Level 1, with 43
// and 83, is caught up to 42 with its signal still 0, body 43 must turn it to 1, 82 must leave it
// at 1, and body 83 must win.
TEST_F(LevelTest, EveryLevelAdvancesAndWinsAtTheTypedOutThresholds) {
  // A row short here would make the index n - 1 below run past the end.
  ASSERT_EQ(kThresholds.size(), static_cast<std::size_t>(kLevelCount));
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const std::vector<int>& want = kThresholds[static_cast<std::size_t>(n - 1)];
    play(n);
    // The counts must match before the loop, which asks the controller for maxCount 1 up to the
    // size of the typed row.
    ASSERT_EQ(controller().info().thresholdCount, static_cast<int>(want.size()));
    for (std::size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(controller().maxCount(static_cast<int>(k + 1)), want[k]) << "maxCount" << k + 1;
      catchUpTo(want[k] - 1);
      // Taken just before the deciding body, so the lines compared after it come from that one
      // catch.
      const std::size_t lines = log.lines.size();
      // The signal equals the number of thresholds already passed. It starts at 0 because the
      // fixture clears every level's signal when it is built.
      ASSERT_EQ(stageSignal(n), static_cast<int>(k)) << "advanced before body " << want[k];
      catchBody("Finish");
      if (k + 1 < want.size()) {
        EXPECT_EQ(stageSignal(n), static_cast<int>(k + 1)) << "no advance at body " << want[k];
      } else {
        // The last threshold is judged by the log: exactly two new lines, the win text last, "You
        // Win...83" for level 1.
        ASSERT_EQ(log.lines.size(), lines + 2);
        EXPECT_EQ(log.lines.back(), "You Win..." + std::to_string(want[k]));
      }
    }
  }
}

}  // namespace
}  // namespace corral::test

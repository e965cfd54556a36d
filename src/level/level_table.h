#pragma once
// The data of the twenty levels, once: thresholds, class names and the few per-level
// departures. The controller and steering families (destroyer.h, move_game_object.h) and the
// scene builders read it; nothing else spells a threshold.
//
// Level N has N + 1 cumulative thresholds: N stage thresholds (stage advances 1..N) and the
// win threshold last. Its controller addresses N + 1 progress images and N doors.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corral {

inline constexpr int kLevelCount = 20;
inline constexpr int kMaxThresholds = kLevelCount + 1;

struct LevelInfo {
  int number;  // 1..20, also the scene's build index
  std::string_view controllerClass;
  std::string_view steeringClass;
  int thresholdCount;                                   // number + 1
  std::array<std::int32_t, kMaxThresholds> thresholds;  // maxCount1.. in order; rest 0
  /// Scene that LoadNextLevel loads by name; empty: the next build index.
  std::string_view nextSceneName = {};

  constexpr int stageCount() const { return thresholdCount - 1; }
  /// The level's thresholds alone, without the unused rest of the array.
  constexpr std::span<const std::int32_t> thresholdSpan() const {
    return {thresholds.data(), static_cast<std::size_t>(thresholdCount)};
  }
  /// maxCount<j>, 1 <= j <= thresholdCount.
  constexpr std::int32_t maxCount(int j) const {
    return thresholds[static_cast<std::size_t>(j - 1)];
  }
  constexpr std::int32_t stageThreshold(int k) const { return maxCount(k); }
  constexpr std::int32_t winThreshold() const { return maxCount(thresholdCount); }
  constexpr int progressImageCount() const { return thresholdCount; }
  constexpr int doorCount() const { return stageCount(); }
  /// Level 1 names its stage commands "DoorMove" and "Wait", without a number.
  constexpr bool unnumberedStageCommands() const { return number == 1; }
  /// Level 2 offers CameraShake as a public operation; the others keep it internal.
  constexpr bool cameraShakePublic() const { return number == 2; }
  /// What the steering leaves in the stage signal after a corridor shift.
  constexpr std::int32_t signalAfterShift() const { return number == 1 ? -1 : 0; }
};

// The class names are the ones the game is called by, exactly: keep their spelling.
// clang-format off
inline constexpr std::array<LevelInfo, kLevelCount> kLevels{{
  {1, "Destroyer", "MoveGameObjectWithTouch", 2, {43, 83}},
  {2, "DestroyerLevel2", "MoveGameObject2", 3, {84, 126, 212}},
  {3, "DestroyerLevel3", "MoveGameObject3", 4, {81, 307, 435, 525}},
  {4, "DestroyerLevel4", "MoveGameObject4", 5, {48, 208, 316, 464, 632}},
  {5, "DestroyerLevel5", "MoveGameObject5", 6, {54, 164, 306, 417, 475, 607}},
  {6, "DestroyerLevel6", "MoveGameObject6", 7, {120, 249, 361, 512, 640, 688, 762}},
  {7, "DestroyerLevel7", "MoveGameObject7", 8, {32, 110, 130, 304, 514, 630, 684, 732}},
  {8, "DestroyerLevel8", "MoveGameObject8", 9, {20, 42, 94, 209, 305, 320, 350, 380, 409}},
  {9, "DestroyerLevel9", "MoveGameObject9", 10, {30, 91, 136, 163, 226, 312, 352, 384, 440, 526}},
  {10, "DestroyerLevel10", "MoveGameObject10", 11,
   {38, 74, 138, 225, 357, 587, 887, 923, 953, 988, 1049}},
  {11, "DestroyerLevel11", "MoveGameObject11", 12,
   {144, 213, 257, 545, 633, 783, 903, 1011, 1051, 1099, 1141, 1221}},
  {12, "DestroyerLevel12", "MoveGameObject12", 13,
   {45, 98, 155, 219, 265, 300, 334, 343, 631, 702, 785, 918, 928}},
  {13, "DestroyerLevel13", "MoveGameObject13", 14,
   {67, 140, 176, 212, 256, 394, 450, 498, 618, 624, 908, 1008, 1188, 1458}},
  {14, "DestroyerLevel14", "MoveGameObject14", 15,
   {36, 90, 118, 166, 240, 292, 336, 466, 517, 551, 602, 619, 779, 922, 966}},
  {15, "DestroyerLevel15", "MoveGameObject15", 16,
   {15, 77, 127, 259, 319, 393, 483, 566, 615, 813, 848, 1128, 1800, 2472, 2724, 2851}},
  {16, "DestroyerLevel16", "MoveGameObject16", 17,
   {30, 74, 144, 183, 206, 292, 379, 704, 1162, 1786, 1911, 2223, 2583, 2936, 2986, 3578, 3617}},
  {17, "DestroyerLevel17", "MoveGameObject17", 18,
   {73, 124, 320, 640, 681, 981, 1281, 1898, 2140, 2227, 2297, 2873, 3525, 4149, 4189, 4501, 4551,
    5439}},
  {18, "DestroyerLevel18", "MoveGameObject18", 19,
   {13, 67, 101, 557, 1029, 1376, 1478, 1550, 1622, 1814, 2102, 2462, 2717, 2922, 3274, 3577, 3705,
    3925, 4145}},
  {19, "DestroyerLevel19", "MoveGameObject19", 20,
   {52, 86, 191, 252, 296, 516, 648, 1032, 1544, 1623, 1879, 2263, 2748, 3425, 3462, 3766, 4058,
    4528, 4840, 4893}},
  {20, "DestroyerLevel20", "MoveGameObject20", 21,
   {46, 98, 134, 179, 269, 569, 915, 966, 1068, 1230, 1456, 1594, 1930, 2164, 2374, 2394, 2424,
    2676, 2730, 2782, 2838},
   "Scene1"},
}};
// clang-format on

/// Level n, 1 <= n <= 20.
constexpr const LevelInfo& levelInfo(int n) { return kLevels[static_cast<std::size_t>(n - 1)]; }

namespace detail {
// Each row must be well formed: its number, N + 1 thresholds, strictly increasing, then zeros.
constexpr bool rowsWellFormed() {
  for (int n = 1; n <= kLevelCount; ++n) {
    const LevelInfo& l = levelInfo(n);
    if (l.number != n || l.thresholdCount != n + 1) return false;
    for (int j = 1; j <= l.thresholdCount; ++j)
      if (l.maxCount(j) <= (j == 1 ? 0 : l.maxCount(j - 1))) return false;
    for (int j = l.thresholdCount + 1; j <= kMaxThresholds; ++j)
      if (l.maxCount(j) != 0) return false;
  }
  return true;
}
static_assert(rowsWellFormed());
}  // namespace detail

// ---- names that pass between the controller, its targets and the scene builders ----------

/// base + k, as in "LerpPlayer3".
inline std::string numbered(std::string_view base, int k) {
  return std::string(base) + std::to_string(k);
}

/// The controller's own stage command of stage advance k ("DoorMove"/"Wait" + k; level 1
/// without a number).
inline std::string stageCommandName(const LevelInfo& l, std::string_view base, int k) {
  return l.unnumberedStageCommands() ? std::string(base) : numbered(base, k);
}

/// Field name of progress image j (1-based): "progress1" ...
inline std::string progressFieldName(int j) { return numbered("progress", j); }

/// Field name of door i as the scene sets it: i = 0 is "doorLerp", i >= 1 "doorLerp<i>".
/// Stage advance k opens door k - 1.
inline std::string doorFieldName(int i) {
  return i == 0 ? std::string("doorLerp") : numbered("doorLerp", i);
}

}  // namespace corral

#include "transitions/timed_move.h"

namespace corral {

std::string markerName(std::string_view base, int k) {
  std::string name(base);
  if (k > 1) name += std::to_string(k - 1);
  return name;
}

void lookupTargets(const SceneRegistry& scenes, std::string_view base, TargetSlots& slots) {
  for (int k = 1; k <= kTargetSlots; ++k) {
    if (const GameObject* marker = scenes.find(markerName(base, k)))
      slots[static_cast<std::size_t>(k - 1)] = marker->position();
  }
}

std::array<std::string, kTargetSlots> routineNames(std::string_view base) {
  std::array<std::string, kTargetSlots> names;
  for (int k = 1; k <= kTargetSlots; ++k)
    names[static_cast<std::size_t>(k - 1)] = std::string(base) + std::to_string(k);
  return names;
}

}  // namespace corral

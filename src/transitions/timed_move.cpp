#include "transitions/timed_move.h"

namespace corral {

std::string markerName(std::string_view base, int k) {
  std::string name(base);
  if (k > 1) name += std::to_string(k - 1);
  return name;
}

namespace {

/// The slot (1-based) whose marker is base + `suffix`, or 0: "" is slot 1, and slot k > 1 is
/// k - 1 written plainly ("1" … "19", no sign, no leading zero), as markerName writes it.
int slotOfSuffix(std::string_view suffix) {
  if (suffix.empty()) return 1;
  if (suffix.size() > 2 || suffix[0] < '1' || suffix[0] > '9') return 0;
  int n = suffix[0] - '0';
  if (suffix.size() == 2) {
    if (suffix[1] < '0' || suffix[1] > '9') return 0;
    n = n * 10 + (suffix[1] - '0');
  }
  return n + 1 <= kTargetSlots ? n + 1 : 0;
}

}  // namespace

void lookupTargets(const SceneRegistry& scenes, std::string_view base, TargetSlots& slots) {
  // One walk for all twenty names rather than a search per name: a large level has thousands
  // of objects and most slots have no marker. Each slot takes what a search by its name would
  // find, the first object in creation order that is live and active in the hierarchy.
  std::array<bool, kTargetSlots> found{};
  int left = kTargetSlots;
  for (const GameObject* o : scenes.objects()) {
    const std::string_view name = o->name();
    if (!name.starts_with(base)) continue;
    const int k = slotOfSuffix(name.substr(base.size()));
    if (k == 0) continue;
    const auto i = static_cast<std::size_t>(k - 1);
    if (found[i] || o->removed() || !o->activeInHierarchy()) continue;
    found[i] = true;
    slots[i] = o->position();
    if (--left == 0) return;
  }
}

std::array<std::string, kTargetSlots> routineNames(std::string_view base) {
  std::array<std::string, kTargetSlots> names;
  for (int k = 1; k <= kTargetSlots; ++k)
    names[static_cast<std::size_t>(k - 1)] = std::string(base) + std::to_string(k);
  return names;
}

}  // namespace corral

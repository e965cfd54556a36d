#pragma once
// Enter / stay / exit bookkeeping of trigger volumes, kept apart from the collision library.
// Each step the backend lists the (trigger, body) pairs whose shapes really touch; this turns
// that list into reports, ordered by the pair's creation (ties: trigger, then body, each in
// the order they were added).

#include <cstdint>
#include <vector>

#include "platform/physics.h"

namespace corral {

class TriggerPairs {
 public:
  struct Touch {
    std::uint32_t triggerSeq;  // add sequence of the bodies: never reused, unlike slots
    std::uint32_t otherSeq;
    Handle trigger;  // collider components
    Handle other;
    bool matched = false;
  };

  void beginStep() { touching_.clear(); }
  void touch(const Touch& t) { touching_.push_back(t); }
  /// Appends this step's reports: stays and exits of known pairs, then enters of new ones.
  void endStep(std::vector<TriggerReport>& out);

  /// The body with this sequence left the world. A removed body, or a trigger, drops its
  /// pairs silently; any other (deactivated, frozen) gets its exit at the next step, as it
  /// touches nothing any more.
  void bodyLeft(std::uint32_t seq, bool silently);

  std::size_t size() const { return pairs_.size(); }
  void reserve(std::size_t n) {
    pairs_.reserve(n);
    touching_.reserve(n);
  }

 private:
  struct Pair {
    std::uint32_t triggerSeq;
    std::uint32_t otherSeq;
    Handle trigger;
    Handle other;
    bool dead;
  };
  std::vector<Pair> pairs_;  // creation order
  std::vector<Touch> touching_;
};

}  // namespace corral

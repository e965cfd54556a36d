/*
 * Compares each step's touches with the pairs kept from earlier steps to tell stay, exit and enter
 * apart. A step runs `beginStep`, then `touch` for each contact, then `endStep`. Touches are
 * sorted for searching, while `pairs_` keeps its creation order, which the reports follow.
 */
#include "platform/bullet/trigger_pairs.h"

#include <algorithm>

namespace corral {
namespace {

bool keyLess(const TriggerPairs::Touch& a, std::uint32_t trig, std::uint32_t other) {
  return a.triggerSeq != trig ? a.triggerSeq < trig : a.otherSeq < other;
}

}  // namespace

void TriggerPairs::endStep(std::vector<TriggerReport>& out) {
  std::sort(touching_.begin(), touching_.end(),
            [](const Touch& a, const Touch& b) { return keyLess(a, b.triggerSeq, b.otherSeq); });
  // A pair listed twice would otherwise be stored twice and report two enters.
  touching_.erase(std::unique(touching_.begin(), touching_.end(),
                              [](const Touch& a, const Touch& b) {
                                return a.triggerSeq == b.triggerSeq && a.otherSeq == b.otherSeq;
                              }),
                  touching_.end());
  for (Pair& p : pairs_) {
    // Marked by `bodyLeft`, so it goes without an exit.
    if (p.dead) continue;
    auto it = std::lower_bound(
        touching_.begin(), touching_.end(), p,
        [](const Touch& t, const Pair& k) { return keyLess(t, k.triggerSeq, k.otherSeq); });
    if (it != touching_.end() && it->triggerSeq == p.triggerSeq && it->otherSeq == p.otherSeq) {
      it->matched = true;
      out.push_back({TriggerPhase::Stay, p.trigger, p.other});
    } else {
      out.push_back({TriggerPhase::Exit, p.trigger, p.other});
      p.dead = true;
    }
  }
  std::erase_if(pairs_, [](const Pair& p) { return p.dead; });
  // Unmatched touches are new pairs: with (3,7) known, touches (2,9) and (3,7) report the stay of
  // (3,7) first, then the enter of (2,9).
  for (const Touch& t : touching_) {
    if (t.matched) continue;
    pairs_.push_back({t.triggerSeq, t.otherSeq, t.trigger, t.other, false});
    out.push_back({TriggerPhase::Enter, t.trigger, t.other});
  }
}

void TriggerPairs::bodyLeft(std::uint32_t seq, bool silently) {
  if (!silently) return;
  for (Pair& p : pairs_)
    if (p.triggerSeq == seq || p.otherSeq == seq) p.dead = true;
}

}  // namespace corral

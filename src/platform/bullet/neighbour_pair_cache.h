#pragma once
// Bullet's hashed pair cache that also knows the pairs of each body.
//
// Bullet finds a body's pairs by a scan over all pairs: once to free their algorithms and once
// more to remove them when the body leaves the world, and the dispatcher visits every pair on
// every step, two bodies asleep included. In a field of resting bodies that is thousands of
// pairs for each swallowed body and each step. Here each body keeps a list of the bodies it is
// paired with, so both follow the body's own pairs, and a step can visit only the pairs of the
// bodies that can move. Every change goes in the order Bullet's scans would make it, so the
// pair array, and with it the whole simulation, stays exactly as it was.
//
// A body is known by its collision object's user index (the backend's slot, never negative);
// an object without one is left to Bullet's own scans.

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <vector>

namespace corral {

class NeighbourPairCache final : public btHashedOverlappingPairCache {
 public:
  NeighbourPairCache();

  void setInternalGhostPairCallback(btOverlappingPairCallback* callback) override {
    forward_ = callback;
  }
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                             btDispatcher* dispatcher) override;

  /// Appends the pairs this proxy is in (in no particular order).
  void pairsOf(const btBroadphaseProxy* proxy, std::vector<btBroadphasePair*>& out);
  /// Room for bodies with user indices below `bodies` and for `pairs` pairs, so adding and
  /// removing pairs allocates nothing.
  void reserve(int bodies, int pairs);

 private:
  struct Tracker final : btOverlappingPairCallback {
    NeighbourPairCache* cache = nullptr;
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
  };
  struct Link {
    btBroadphaseProxy* other;
    int next;
  };

  static int keyOf(const btBroadphaseProxy* p);
  void link(btBroadphaseProxy* from, btBroadphaseProxy* to);
  void unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* to);
  /// Indices in the pair array of the proxy's pairs, into `indices_`.
  void indicesOf(btBroadphaseProxy* proxy);

  Tracker tracker_;
  btOverlappingPairCallback* forward_ = nullptr;  // the world's ghost-pair callback
  std::vector<int> heads_;                        // first link of each body, by key; -1: none
  std::vector<Link> links_;                       // two per pair, free ones chained from free_
  int free_ = -1;
  std::vector<int> indices_;
  // Pairs of one body removed at once: a swallowed body, a door's; only a ground plate has
  // more, and it stays.
  static constexpr std::size_t kIndicesReserved = 512;
};

}  // namespace corral

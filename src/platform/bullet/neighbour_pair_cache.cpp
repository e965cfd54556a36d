/*
 * Keeps a singly linked list of partners per body, all threaded through one shared array, with the
 * heads indexed by body key. The base cache reports each added or removed pair to `tracker_`,
 * which updates both bodies' lists and then passes the call on to `forward_`. Links hold proxies
 * rather than pair pointers, because pairs move within the array; queries look each pair up again
 * with `findPair`. A body's user index must not change while it has pairs, or its links would be
 * sought under the wrong key.
 */
#include "platform/bullet/neighbour_pair_cache.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>

namespace corral {

NeighbourPairCache::NeighbourPairCache() {
  tracker_.cache = this;
  // Set directly, since this class's `setInternalGhostPairCallback` only stores `forward_`; the
  // tracker thus stays installed whatever callback the world sets.
  m_ghostPairCallback = &tracker_;
  indices_.reserve(kIndicesReserved);
}

// Negative means untracked: no client object, or one whose user index was never set.
int NeighbourPairCache::keyOf(const btBroadphaseProxy* p) {
  const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  return o ? o->getUserIndex() : -1;
}

void NeighbourPairCache::reserve(int bodies, int pairs) {
  if (static_cast<int>(heads_.size()) < bodies) heads_.resize(static_cast<std::size_t>(bodies), -1);
  if (links_.capacity() < 2 * static_cast<std::size_t>(pairs))
    links_.reserve(2 * static_cast<std::size_t>(pairs));
}

// Puts the new link at the front, reusing a freed slot if there is one. On an empty cache, linking
// B then C to one body fills slots 0 and 1, leaving head 1, whose next is 0.
void NeighbourPairCache::link(btBroadphaseProxy* from, btBroadphaseProxy* to) {
  const int key = keyOf(from);
  if (key < 0) return;
  if (static_cast<int>(heads_.size()) <= key) heads_.resize(static_cast<std::size_t>(key) + 1, -1);
  int l;
  if (free_ >= 0) {
    l = free_;
    free_ = links_[static_cast<std::size_t>(l)].next;
  } else {
    l = static_cast<int>(links_.size());
    links_.push_back({});
  }
  int& head = heads_[static_cast<std::size_t>(key)];
  links_[static_cast<std::size_t>(l)] = {to, head};
  head = l;
}

void NeighbourPairCache::unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* to) {
  const int key = keyOf(from);
  if (key < 0 || static_cast<int>(heads_.size()) <= key) return;
  // `at` points to the index that leads to the current link, either the head or a previous link's
  // `next`, so the first link is cut out like any other.
  for (int* at = &heads_[static_cast<std::size_t>(key)]; *at >= 0;
       at = &links_[static_cast<std::size_t>(*at)].next) {
    Link& l = links_[static_cast<std::size_t>(*at)];
    if (l.other != to) continue;
    const int gone = *at;
    *at = l.next;
    // The slot joins the free chain only after its `next` has been copied to `*at`; before that,
    // the rest of the body's list would be lost.
    l = {nullptr, free_};
    free_ = gone;
    return;
  }
}

btBroadphasePair* NeighbourPairCache::Tracker::addOverlappingPair(btBroadphaseProxy* p0,
                                                                  btBroadphaseProxy* p1) {
  cache->link(p0, p1);
  cache->link(p1, p0);
  return cache->forward_ ? cache->forward_->addOverlappingPair(p0, p1) : nullptr;
}

void* NeighbourPairCache::Tracker::removeOverlappingPair(btBroadphaseProxy* p0,
                                                         btBroadphaseProxy* p1,
                                                         btDispatcher* dispatcher) {
  cache->unlink(p0, p1);
  cache->unlink(p1, p0);
  return cache->forward_ ? cache->forward_->removeOverlappingPair(p0, p1, dispatcher) : nullptr;
}

void NeighbourPairCache::pairsOf(const btBroadphaseProxy* proxy,
                                 std::vector<btBroadphasePair*>& out) {
  const int key = keyOf(proxy);
  if (key < 0 || static_cast<int>(heads_.size()) <= key) return;
  auto* self = const_cast<btBroadphaseProxy*>(proxy);
  for (int l = heads_[static_cast<std::size_t>(key)]; l >= 0;
       l = links_[static_cast<std::size_t>(l)].next)
    if (btBroadphasePair* p = findPair(self, links_[static_cast<std::size_t>(l)].other))
      out.push_back(p);
}

// The key must not be negative: both callers send such proxies to the base class first. The
// indices hold only until the pair array next changes.
void NeighbourPairCache::indicesOf(btBroadphaseProxy* proxy) {
  indices_.clear();
  const int key = keyOf(proxy);
  if (static_cast<int>(heads_.size()) <= key || getOverlappingPairArray().size() == 0) return;
  const btBroadphasePair* first = &getOverlappingPairArray()[0];
  for (int l = heads_[static_cast<std::size_t>(key)]; l >= 0;
       l = links_[static_cast<std::size_t>(l)].next)
    if (const btBroadphasePair* p = findPair(proxy, links_[static_cast<std::size_t>(l)].other))
      indices_.push_back(static_cast<int>(p - first));
}

void NeighbourPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (keyOf(proxy) < 0) {
    btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
    return;
  }
  // Bullet's scan frees the algorithms in the order of the pair array.
  indicesOf(proxy);
  std::sort(indices_.begin(), indices_.end());
  // Cleaning frees a pair's algorithm but leaves the pair in place, so the sorted indices stay
  // valid throughout.
  for (int i : indices_) cleanOverlappingPair(getOverlappingPairArray()[i], dispatcher);
}

void NeighbourPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                               btDispatcher* dispatcher) {
  if (keyOf(proxy) < 0) {
    btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
    return;
  }
  // Bullet's scan walks the array from the front and removes each pair of the proxy it meets;
  // a removal moves the last pair into the hole, where the scan looks again. So it always
  // removes the pair of the proxy that comes first in the array, and so does this.
  indicesOf(proxy);
  btBroadphasePairArray& pairs = getOverlappingPairArray();
  // With six pairs and indices {1, 5}, removing 1 moves the last pair from 5 to 1, so the
  // remaining index becomes 1 and is removed next.
  while (!indices_.empty()) {
    auto first = std::min_element(indices_.begin(), indices_.end());
    const int at = *first;
    *first = indices_.back();
    indices_.pop_back();
    // Taken before the removal, which shrinks the array.
    const int last = pairs.size() - 1;
    removeOverlappingPair(pairs[at].m_pProxy0, pairs[at].m_pProxy1, dispatcher);
    // The removed pair was itself the last, so nothing moved into its place.
    if (at == last) continue;
    for (int& i : indices_)
      if (i == last) i = at;
  }
}

}  // namespace corral

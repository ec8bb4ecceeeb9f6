#pragma once
// Delivers a step's trigger and collision events to the behaviours of both sides.

#include <vector>

#include "engine/physics/contacts.h"
#include "engine/physics/proxies.h"

namespace cd::engine {

class World;

class CallbackDispatcher {
 public:
  CallbackDispatcher(World& world, const ProxyPool<ColliderProxy>& colliders, const ProxyPool<BodyProxy>& bodies)
      : world_(world), colliders_(colliders), bodies_(bodies) {}

  /// Each event to side a, then side b: the collider's object's behaviours, then those of
  /// its body's object. Handlers may change the scene; destruction waits for the frame's end.
  void deliver(const std::vector<PairEvent>& events);

 private:
  void deliverTo(const PairEvent& event, bool sideA);
  void call(Receivers& receivers, Id object, const PairEvent& event, bool sideA);
  bool markedForDestruction(Id object) const;

  World& world_;
  const ProxyPool<ColliderProxy>& colliders_;
  const ProxyPool<BodyProxy>& bodies_;
};

}  // namespace cd::engine

#pragma once
// Which collider pairs touch after a step, compared with the step before: enter, stay and
// exit, in the order the colliders were created.

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics_proxies.h"

namespace cd::engine {

enum class Phase : std::uint8_t { Enter, Stay, Exit };

/// One side of a pair, kept so that an exit can still be told after the collider has gone.
struct PairSide {
  ProxyRef collider;
  ProxyRef body;
  Id object;      // the collider's
  Id bodyObject;  // its body's, null when static
  CreationOrder order;
};

struct Pair {
  PairSide a;  // created before b
  PairSide b;
  bool trigger = false;
  Vector3 point;
  Vector3 normal;            // toward a
  Vector3 relativeVelocity;  // of b relative to a
  float distance = 0.0f;
};

struct PairEvent {
  Phase phase;
  Pair pair;
};

class ContactTracker {
 public:
  /// Solid colliders closer than this (metres) touch: resting contacts do not flicker.
  static constexpr float contactOffset = 0.005f;

  /// Reads the touching points of the dispatcher's manifolds into this step's events.
  void update(btCollisionDispatcher& dispatcher);
  const std::vector<PairEvent>& events() const { return events_; }
  /// Forgets every pair, without events (the world is going).
  void clear();

 private:
  void collect(btCollisionDispatcher& dispatcher);
  void compare();

  std::vector<Pair> found_;
  std::vector<Pair> pairs_;  // the last step's, sorted
  std::vector<PairEvent> events_;
};

}  // namespace cd::engine

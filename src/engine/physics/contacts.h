#pragma once
// Which collider pairs touch after a step, compared with the step before: enter, stay and
// exit, in the order the colliders were created.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/physics/proxies.h"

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
  /// Room for the contacts of a busy city, so that a new contact in play does not allocate.
  ContactTracker();
  /// Solid colliders closer than this (metres) touch: resting contacts do not flicker.
  static constexpr float contactOffset = 0.005f;

  /// Reads the touching points of the dispatcher's manifolds into this step's events.
  void update(btCollisionDispatcher& dispatcher);
  const std::vector<PairEvent>& events() const { return events_; }

 private:
  /// The deepest touching point of a pair of colliders, a created before b.
  struct Touch {
    CreationOrder a;
    CreationOrder b;
    const ColliderProxy* colliderA;
    const ColliderProxy* colliderB;
    btVector3 point;
    btVector3 normal;  // toward a
    float distance;
  };

  void collect(btCollisionDispatcher& dispatcher);
  void compare();

  std::vector<Touch> touches_;
  std::vector<Pair> found_;
  std::vector<Pair> pairs_;  // the last step's, sorted
  std::vector<PairEvent> events_;
};

}  // namespace cd::engine

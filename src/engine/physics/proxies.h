#pragma once
// What the physics world keeps of each collider and rigid body: its Bullet objects, where
// it is, and what it was built from. Bullet objects point back at these through their user
// pointers (collision objects: user index says which kind; shapes: always a collider).

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component_list.h"
#include "engine/physics/shapes.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace cd::engine {

struct ObjectRecord;

enum class ProxyKind : int { Collider = 1, Body = 2 };

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

/// A proxy named across steps: its slot and the generation the slot had then.
struct ProxyRef {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  friend constexpr bool operator==(ProxyRef, ProxyRef) = default;
};

/// One object on the way from a collider up to its body (or the root), as last seen. Its record
/// lives while the collider does and the links below it keep their parents: an object is
/// destroyed only with its children.
struct ChainLink {
  const ObjectRecord* record = nullptr;
  std::uint64_t stamp = 0;  // the record's pose stamp when its pose was last compared
  Id parent;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

/// The behaviours of one object, looked up again when the object gains components.
struct Receivers {
  std::size_t components = 0;
  bool known = false;
  std::vector<Id> behaviours;
};

/// Layers as filter bits: collidesWith[a] has bit b set when layers a and b meet.
using LayerMatrix = std::array<std::uint32_t, Physics::layerCount>;

struct BodyProxy;

struct ColliderProxy {
  std::uint32_t slot = 0;
  std::uint32_t generation = 1;
  Collider* component = nullptr;  // null while the slot is free
  Id object;
  CreationOrder order;
  std::uint32_t revision = 0;  // the component's revision the shape was built from
  bool built = false;
  bool buildFailed = false;   // bad values: out of the world until they change
  std::uint64_t seen = 0;     // the last walk of the list that found it served
  bool present = false;       // in the world (as a static object, a body's child or an attached trigger)
  bool settled = false;       // placed (or left out) for its current owner, settings and pose
  std::size_t settledAt = 0;  // its place in the scene's list of settled colliders
  BodyProxy* body = nullptr;  // while present: the body it belongs to, or null when static
  bool trigger = false;
  int layer = 0;
  std::uint32_t mask = Physics::allLayers;
  PhysicMaterial material;
  Vector3 scale;  // the object's scale the shape was built at
  BuiltShape shape;
  std::unique_ptr<btCollisionObject> collision;    // static colliders and every trigger
  btTransform local = btTransform::getIdentity();  // in its body's object's frame, centre offset included
  std::vector<ChainLink> chain;  // from its object up to, not including, the body's object (or to the root)
  Receivers receivers;

  ProxyRef ref() const { return {slot, generation}; }
  Motion motion() const;
};

struct BodyProxy {
  std::uint32_t slot = 0;
  std::uint32_t generation = 1;
  Rigidbody* component = nullptr;  // null while the slot is free
  Id object;
  CreationOrder order;
  std::uint32_t revision = 0;
  bool built = false;
  std::uint64_t seen = 0;
  bool present = false;  // in the Bullet world
  Motion motion = Motion::Dynamic;
  std::unique_ptr<btCompoundShape>
      compound;  // of its solid colliders; the body's shape unless it has one at its centre
  std::unique_ptr<btRigidBody> rigid;
  std::vector<ColliderProxy*> solids;  // compound child i is solids[i]
  std::vector<ColliderProxy*> triggers;
  bool massDirty = false;
  bool filterDirty = false;
  std::uint32_t group = 0;   // layer bits of its solid colliders
  std::uint32_t mask = 0;    // and of the layers they meet
  Vector3 centreOfMass;      // as built
  float dampingStep = 0.0f;  // the step length the damping was worked out for
  Vector3 position;          // its object's pose as last seen or written
  Quaternion rotation;
  // Going into the last step, before contacts changed it: what a collision tells.
  btVector3 velocityBefore{0, 0, 0};
  btVector3 spinBefore{0, 0, 0};
  btVector3 centreBefore{0, 0, 0};
  Receivers receivers;

  ProxyRef ref() const { return {slot, generation}; }
};

inline Motion ColliderProxy::motion() const { return body ? body->motion : Motion::Static; }

/// The proxy a collision object stands for, from its user pointer and index.
inline ColliderProxy* colliderOf(const btCollisionObject* o) {
  return o->getUserIndex() == static_cast<int>(ProxyKind::Collider) ? static_cast<ColliderProxy*>(o->getUserPointer())
                                                                    : nullptr;
}
inline BodyProxy* bodyOf(const btCollisionObject* o) {
  return o->getUserIndex() == static_cast<int>(ProxyKind::Body) ? static_cast<BodyProxy*>(o->getUserPointer())
                                                                : nullptr;
}
/// The collider of a part of a collision object: a body's compound child (or its one collider,
/// when the body uses that collider's shape itself), or the object itself.
inline ColliderProxy* colliderOf(const btCollisionObject* o, int child) {
  if (ColliderProxy* c = colliderOf(o)) return c;
  BodyProxy* b = bodyOf(o);
  if (!b || b->solids.empty()) return nullptr;
  if (o->getCollisionShape() != b->compound.get()) return b->solids.front();
  if (child < 0 || static_cast<std::size_t>(child) >= b->solids.size()) return nullptr;
  return b->solids[static_cast<std::size_t>(child)];
}

/// Proxies in stable places (Bullet keeps pointers to them), their slots reused once freed.
template <class Proxy>
class ProxyPool {
 public:
  ProxyPool() { items_.push_back(std::make_unique<Proxy>()); }  // slot 0 is never handed out

  Proxy& allocate() {
    if (free_.empty()) {
      items_.push_back(std::make_unique<Proxy>());
      items_.back()->slot = static_cast<std::uint32_t>(items_.size() - 1);
      return *items_.back();
    }
    Proxy& p = *items_[free_.back()];
    free_.pop_back();
    return p;
  }
  /// Empties the proxy (its Bullet objects must be out of the world) and frees its slot.
  void release(Proxy& p) {
    const std::uint32_t slot = p.slot;
    const std::uint32_t generation = p.generation + 1;
    p = Proxy{};
    p.slot = slot;
    p.generation = generation;
    free_.push_back(slot);
  }
  Proxy* at(std::uint32_t slot) const {
    return slot > 0 && slot < items_.size() && items_[slot]->component ? items_[slot].get() : nullptr;
  }
  Proxy* get(ProxyRef ref) const {
    Proxy* p = at(ref.slot);
    return p && p->generation == ref.generation ? p : nullptr;
  }
  /// Calls visit(Proxy&) for each proxy in use, in slot order.
  template <class Visit>
  void forEach(Visit visit) const {
    for (std::size_t i = 1; i < items_.size(); ++i) {
      if (items_[i]->component) visit(*items_[i]);
    }
  }

 private:
  std::vector<std::unique_ptr<Proxy>> items_;
  std::vector<std::uint32_t> free_;
};

}  // namespace cd::engine

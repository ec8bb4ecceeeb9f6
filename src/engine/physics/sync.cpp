// Keeping the proxies in step with the components the lists serve: who joined, who left,
// what changed, and which body each collider belongs to.

#include <algorithm>
#include <cstring>

#include "engine/core/world.h"
#include "engine/physics/access.h"
#include "engine/physics/convert.h"
#include "engine/physics/scene.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

// Compares bytes, not values: a NaN equals itself and so does not count as a change each step,
// while 0 and -0 differ. T must have no padding.
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool idBefore(Id a, Id b) { return a.index != b.index ? a.index < b.index : a.generation < b.generation; }

}  // namespace

// The order matters: ownerOf searches the index that syncBodies builds, and attaching or detaching
// colliders marks the mass and filter of their bodies dirty, so both come before buildBodies.
void PhysicsScene::sync(float dt) {
  ++step_;
  if (layersChanged_) applyLayerMatrix();
  syncBodies();
  syncColliders();
  buildBodies(dt);
  pushBodyState(dt);
  rememberVelocities(dt);
  placeAttachedTriggers();
}

void PhysicsScene::applyLayerMatrix() {
  layersChanged_ = false;
  btDiscreteDynamicsWorld& w = bullet_.world();
  colliders_.forEach([&](ColliderProxy& c) {
    c.mask = layers_[static_cast<std::size_t>(c.layer)];
    if (c.present && c.collision) w.refreshBroadphaseProxy(c.collision.get());
  });
  bodies_.forEach([&](BodyProxy& b) {
    b.filterDirty = true;
    // Pairs made under the old matrix go now; updateFilter would only refresh a changed mask.
    if (b.present) w.refreshBroadphaseProxy(b.rigid.get());
  });
}

// Orders by the object's creation, then by place among its components: the third component of an
// object created as 7 gets {7, 2}.
CreationOrder PhysicsScene::orderOf(const Component& c) const {
  const ObjectRecord* r = world_.get(c.gameObject().id());
  if (!r) return {};
  const auto it =
      std::find_if(r->components.begin(), r->components.end(), [&c](const auto& p) { return p.get() == &c; });
  return {r->creation, static_cast<std::uint64_t>(it - r->components.begin())};
}

// The component remembers its scene and slot, which saves a search. Both are checked, and so is
// the proxy's own component, because the slot may belong to another scene or now serve another
// component.
BodyProxy& PhysicsScene::proxyOf(Rigidbody& rb) {
  if (PhysicsAccess::host(rb) == this) {
    if (BodyProxy* b = bodies_.at(PhysicsAccess::slot(rb)); b && b->component == &rb) return *b;
  }
  BodyProxy& b = bodies_.allocate();
  b.component = &rb;
  b.object = rb.gameObject().id();
  b.order = orderOf(rb);
  b.compound = std::make_unique<btCompoundShape>(false);
  PhysicsAccess::host(rb) = this;
  PhysicsAccess::slot(rb) = b.slot;
  return b;
}

ColliderProxy& PhysicsScene::proxyOf(Collider& col) {
  if (PhysicsAccess::host(col) == this) {
    if (ColliderProxy* c = colliders_.at(PhysicsAccess::slot(col)); c && c->component == &col) return *c;
  }
  ColliderProxy& c = colliders_.allocate();
  c.component = &col;
  c.object = col.gameObject().id();
  c.order = orderOf(col);
  PhysicsAccess::host(col) = this;
  PhysicsAccess::slot(col) = c.slot;
  return c;
}

// Finds who left without a list of leavers. Those served now less those who joined are the ones
// that stayed; if that is not last step's count, someone left. With 5 before, one gone and one
// new, 5 - 1 = 4 differs from 5.
void PhysicsScene::syncBodies() {
  std::size_t served = 0;
  std::size_t joined = 0;
  bodyList_.forEach([&](Rigidbody& rb) {
    BodyProxy& b = proxyOf(rb);
    if (b.seen != step_ - 1) ++joined;
    b.seen = step_;
    ++served;
  });
  if (served - joined != servedBodies_) {
    bodies_.forEach([&](BodyProxy& b) {
      // Still carrying the last step's number after the pass above means served then but not now.
      if (b.seen == step_ - 1) leave(b);
    });
  }
  if (joined > 0 || served - joined != servedBodies_) bodiesChanged_ = true;
  servedBodies_ = served;
  if (bodiesChanged_) indexBodies();
}

void PhysicsScene::leave(BodyProxy& b) {
  // Copies, because detach takes each collider out of the body's own lists.
  const std::vector<ColliderProxy*> solids = b.solids;
  const std::vector<ColliderProxy*> triggers = b.triggers;
  for (ColliderProxy* c : solids) detach(*c);
  for (ColliderProxy* c : triggers) detach(*c);
  if (b.present) bullet_.world().removeRigidBody(b.rigid.get());
  b.present = false;
}

void PhysicsScene::indexBodies() {
  liveBodies_.clear();
  bodyByObject_.clear();
  bodies_.forEach([&](BodyProxy& b) {
    if (b.seen != step_) return;
    liveBodies_.push_back(&b);
    bodyByObject_.emplace_back(b.object, &b);
  });
  std::sort(liveBodies_.begin(), liveBodies_.end(),
            [](const BodyProxy* x, const BodyProxy* y) { return x->order < y->order; });
  // Sorted by object for the binary search in ownerOf. Where an object has several bodies the
  // earliest created comes first, and that is the one the search finds.
  std::sort(bodyByObject_.begin(), bodyByObject_.end(), [](const auto& x, const auto& y) {
    return idBefore(x.first, y.first) || (x.first == y.first && x.second->order < y.second->order);
  });
}

// Climbs from the collider's object towards the root and returns the first body met, so the
// nearest one wins. Null means the collider is static.
BodyProxy* PhysicsScene::ownerOf(const ColliderProxy& c) const {
  Id id = c.object;
  while (const ObjectRecord* r = world_.get(id)) {
    const auto it = std::lower_bound(bodyByObject_.begin(), bodyByObject_.end(), id,
                                     [](const auto& entry, Id key) { return idBefore(entry.first, key); });
    if (it != bodyByObject_.end() && it->first == id) return it->second;
    id = r->parent;
  }
  return nullptr;
}

void PhysicsScene::syncColliders() {
  // Colliders join and leave through the list, and say when they change: without either, only
  // their poses need a look.
  if (collidersChanged_ || bodiesChanged_ || colliderList_.changes() != listChanges_) {
    walkColliders();
  } else {
    watchColliders();
  }
  // Cleared only now: syncBodies raises the flag, and the choice above still needed it.
  bodiesChanged_ = false;
}

void PhysicsScene::walkColliders() {
  // Walks have a counter of their own, since a step without changes makes none and step numbers
  // would leave gaps between them.
  ++walk_;
  collidersChanged_ = false;
  listChanges_ = colliderList_.changes();
  std::size_t served = 0;
  std::size_t joined = 0;
  colliderList_.forEach([&](Collider& col) {
    // A disabled collider is not marked as seen, so the pass at the end detaches it like one that
    // left.
    if (!col.enabled()) return;
    ColliderProxy& c = proxyOf(col);
    if (c.seen != walk_ - 1) ++joined;
    c.seen = walk_;
    ++served;
    const bool revised = !c.built || c.revision != PhysicsAccess::revision(col);
    bool reparented = false;
    const bool moved = c.settled && chainChanged(settled_[c.settledAt], reparented);
    BodyProxy* owner = ownerOf(c);
    // A collider whose settings, poses and body are all unchanged stays as it is in Bullet. The
    // reparented flag is not needed here, as a new parent also makes chainChanged return true.
    if (c.settled && !revised && !moved && owner == c.body) return;
    resettle(c, revised, owner);
  });
  if (served - joined != servedColliders_) {
    colliders_.forEach([&](ColliderProxy& c) {
      if (c.seen == walk_ - 1) detach(c);
    });
  }
  servedColliders_ = served;
}

// Gathers first and resettles after, because resettle can remove entries from settled_ and append
// to it, which would upset the loop. The owner is looked up again since a new parent may mean
// another body.
void PhysicsScene::watchColliders() {
  moved_.clear();
  for (SettledCollider& s : settled_) {
    bool reparented = false;
    if (chainChanged(s, reparented)) moved_.push_back(s.proxy);
  }
  for (ColliderProxy* c : moved_) resettle(*c, false, ownerOf(*c));
}

void PhysicsScene::resettle(ColliderProxy& c, bool revised, BodyProxy* owner) {
  // A static collider that only moved (a spinning pickup) keeps its place in Bullet: taking it
  // out and putting it back would cost a broadphase removal and insertion each step.
  if (!revised && !owner && !c.body && c.settled && c.present && sameBits(world_.lossyScale(c.object), c.scale)) {
    rememberChain(c);
    SettledCollider& s = settled_[c.settledAt];
    // The entry in settled_ holds its own copy of the first link and the chain's length, so both
    // must follow the chain just taken.
    s.first = c.chain.empty() ? ChainLink{} : c.chain.front();
    s.links = c.chain.size();
    s.worldStamp = 0;
    c.collision->setWorldTransform(staticTransform(c));
    // The world does not refresh the boxes of static objects by itself (setForceUpdateAllAabbs is
    // off), so without this the broadphase would keep the old place.
    bullet_.world().updateSingleAabb(c.collision.get());
    return;
  }
  // Must come before takeSettings: that call destroys the shape Bullet still uses, and overwrites
  // c.trigger, by which detach tells how the collider was attached.
  detach(c);
  if (revised || !sameBits(world_.lossyScale(c.object), c.scale)) takeSettings(c);
  if (!c.buildFailed) attach(c, owner);
}

void PhysicsScene::takeSettings(ColliderProxy& c) {
  const Collider& col = *c.component;
  c.trigger = col.isTrigger();
  c.layer = col.layer();
  c.mask = layers_[static_cast<std::size_t>(c.layer)];
  c.material = col.material();
  c.scale = world_.lossyScale(c.object);
  c.revision = PhysicsAccess::revision(col);
  // Set even when the build fails, so the same bad values are not built and warned about again
  // until the revision or scale changes.
  c.built = true;
  c.buildFailed = !buildShape(col, c.scale, c.shape);
  if (!c.buildFailed) c.shape.shape->setUserPointer(&c);
}

// Tells whether a pose or parent between the collider and its body, or the root, differs from what
// rememberChain stored. Stamps rule out most work; the bits decide. A new parent ends the search
// at once, as the links above it no longer apply.
bool PhysicsScene::chainChanged(SettledCollider& s, bool& reparented) {
  bool changed = false;
  auto look = [&](ChainLink& link) {
    const ObjectRecord& r = *link.record;
    // Every change of pose or parent renews the stamp; a renewal alone may leave the bits as they were.
    if (r.poseStamp == link.stamp) return false;
    if (r.parent != link.parent) return reparented = true;
    const bool differs = !sameBits(r.localPosition, link.position) || !sameBits(r.localRotation, link.rotation) ||
                         !sameBits(r.localScale, link.scale);
    // Same bits under a new stamp: taking the stamp over spares the comparison next time.
    if (!differs) link.stamp = r.poseStamp;
    changed = changed || differs;
    return false;
  };
  // No links means the collider sits on its body's own object and cannot move relative to it.
  if (s.links == 0) return false;
  const std::uint64_t worldStamp = s.first.record->worldPoseStamp;
  if (worldStamp == s.worldStamp) return false;
  if (look(s.first)) return true;
  std::vector<ChainLink>& chain = s.proxy->chain;
  for (std::size_t i = 1; i < s.links; ++i) {
    if (look(chain[i])) return true;
  }
  // Kept only when nothing changed, so a change is reported again until the collider is resettled.
  if (!changed) s.worldStamp = worldStamp;
  return changed;
}

// Stores the links from the collider's object up to, but not including, its body's object. A
// body's own motion is therefore no change. For a static collider the null id takes the chain to
// the root. The raw record pointers must not be read once their object has gone.
void PhysicsScene::rememberChain(ColliderProxy& c) {
  c.chain.clear();
  const Id top = c.body ? c.body->object : Id{};
  for (Id id = c.object; id != top;) {
    const ObjectRecord* r = world_.get(id);
    if (!r) break;
    c.chain.push_back({r, r->poseStamp, r->parent, r->localPosition, r->localRotation, r->localScale});
    id = r->parent;
  }
}

// Enters the collider in settled_ first, even if it is then left out of Bullet, so c.settled and
// c.present can differ. It must be detached on entry, or it would be listed twice.
void PhysicsScene::attach(ColliderProxy& c, BodyProxy* owner) {
  c.settled = true;
  c.body = owner;
  rememberChain(c);
  c.settledAt = settled_.size();
  settled_.push_back({&c, c.chain.empty() ? ChainLink{} : c.chain.front(), c.chain.size()});
  if (!owner) {
    placeStatic(c);
    return;
  }
  if (!c.trigger && c.component->shape() == ColliderShape::Mesh) {
    Log::warning("\"" + GameObject(c.object).name() +
                 "\": mesh colliders are static only; this one is left out of the body of \"" +
                 GameObject(owner->object).name() + "\"");
    c.body = nullptr;
    return;
  }
  // Despite its name this is the inverse of the body's rotation; it takes world directions into
  // the body's frame.
  const Quaternion bodyRotation = world_.worldRotation(owner->object).inverse();
  const Vector3 bodyPosition = world_.worldPosition(owner->object);
  const Quaternion rotation = bodyRotation * world_.worldRotation(c.object);
  const Vector3 offset = rotation * Vector3::scale(c.scale, c.component->centre());
  // The collider's pose relative to its body. With no rotation, a body at (10, 0, 0), a collider
  // at (12, 0, 0), scale 2 and centre (0, 1, 0), the place is (2, 0, 0) + (0, 2, 0) = (2, 2, 0).
  c.local = toBullet(bodyRotation * (world_.worldPosition(c.object) - bodyPosition) + offset, rotation);
  if (c.trigger) {
    if (!c.collision) c.collision = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.collision;
    o.setCollisionShape(c.shape.shape.get());
    o.setUserPointer(&c);
    o.setUserIndex(static_cast<int>(ProxyKind::Collider));
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Placed with its body before the step (placeAttachedTriggers).
    bullet_.world().addCollisionObject(&o, -1, -1);
    // Bullet skips a pair when both sides are inactive; a trigger kept active is still tested
    // against sleeping bodies.
    o.forceActivationState(DISABLE_DEACTIVATION);
    owner->triggers.push_back(&c);
  } else {
    // Bullet puts a body's origin at its centre of mass, so children shift by its negative: with
    // the centre at (0, 1, 0), a local place of (2, 2, 0) becomes (2, 1, 0).
    owner->compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBullet(-owner->centreOfMass)) * c.local,
                                   c.shape.shape.get());
    // Appended in step with addChildShape: an index in solids is also the child's index in the
    // compound, and detach relies on it.
    owner->solids.push_back(&c);
    owner->massDirty = true;
    owner->filterDirty = true;
  }
  c.present = true;
  PhysicsAccess::setAttachedBody(*c.component, Ref<Rigidbody>(owner->component));
}

void PhysicsScene::placeStatic(ColliderProxy& c) {
  if (!c.collision) c.collision = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.collision;
  o.setCollisionShape(c.shape.shape.get());
  o.setUserPointer(&c);
  o.setUserIndex(static_cast<int>(ProxyKind::Collider));
  o.setCollisionFlags(
      btCollisionObject::CF_STATIC_OBJECT |
      (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK));
  // Set before the object is added, because Bullet computes its box from this transform on adding.
  o.setWorldTransform(staticTransform(c));
  bullet_.world().addCollisionObject(&o, -1, -1);
  // Static objects never wake: only what moves near them is tested against them.
  o.forceActivationState(ISLAND_SLEEPING);
  c.present = true;
  PhysicsAccess::setAttachedBody(*c.component, {});
}

btTransform PhysicsScene::staticTransform(const ColliderProxy& c) const {
  const Quaternion rotation = world_.worldRotation(c.object);
  const Vector3 position = world_.worldPosition(c.object) + rotation * Vector3::scale(c.scale, c.component->centre());
  return toBullet(position, rotation);
}

void PhysicsScene::detach(ColliderProxy& c) {
  if (c.settled) {
    // Fills the gap with the last entry and tells that entry's proxy its new index. When c is the
    // last itself, this changes nothing before the pop.
    settled_[c.settledAt] = settled_.back();
    settled_[c.settledAt].proxy->settledAt = c.settledAt;
    settled_.pop_back();
  }
  c.settled = false;
  if (!c.present) {
    c.body = nullptr;
    return;
  }
  BodyProxy* owner = c.body;
  // Static colliders and triggers have a collision object of their own in the world; a body's
  // solids are only children of its compound.
  if (!owner || c.trigger) {
    bullet_.world().removeCollisionObject(c.collision.get());
    if (owner) std::erase(owner->triggers, &c);
  } else {
    auto& solids = owner->solids;
    const auto index = static_cast<std::size_t>(std::find(solids.begin(), solids.end(), &c) - solids.begin());
    // Bullet moves the last child into the gap, and so does the list.
    owner->compound->removeChildShapeByIndex(static_cast<int>(index));
    // Removing a child leaves the compound's bounds as they were, so they are computed anew.
    owner->compound->recalculateLocalAabb();
    solids[index] = solids.back();
    solids.pop_back();
    // Its shape may be the body's own, and may go with it any moment now.
    useShape(*owner, owner->compound.get());
    owner->massDirty = true;
    owner->filterDirty = true;
  }
  c.present = false;
  c.body = nullptr;
  if (c.component) PhysicsAccess::setAttachedBody(*c.component, {});
}

}  // namespace cd::engine

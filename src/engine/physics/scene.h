#pragma once
// The physics world of one engine world: its Bullet world, the proxies of the colliders and
// bodies its component lists serve, and one step of it (keep the proxies in step with the
// components, step Bullet, write the bodies back, raise the callbacks).

#include <cstdint>
#include <vector>

#include "engine/core/component_list.h"
#include "engine/physics/callbacks.h"
#include "engine/physics/contacts.h"
#include "engine/physics/filter.h"
#include "engine/physics/proxies.h"
#include "engine/physics/world.h"
#include "platform/physics.h"

namespace cd::engine {

class World;

/// A collider a ray met, at the nearest point found so far.
struct RayCandidate {
  const ColliderProxy* collider;
  float fraction;
  btVector3 normal;
};

/// A collider placed (or left out) as it should be, with the first link of its chain beside it:
/// the steps' look at the poses reads one entry and one object record for most colliders.
struct SettledCollider {
  ColliderProxy* proxy;
  ChainLink first;
  std::size_t links;
  /// The object's world pose stamp when the chain was last found as remembered; 0 for not yet.
  /// It covers the whole chain, so while it holds nothing in the chain needs a look.
  std::uint64_t worldStamp = 0;
};

class PhysicsScene final : public detail::PhysicsHost {
 public:
  explicit PhysicsScene(World& world);
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  void step(float dt);

  Vector3 gravity() const;
  void setGravity(Vector3 gravity);
  void setLayersMeet(int a, int b, bool meet);
  bool layersMeet(int a, int b) const;

  bool raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit& hit,
               const RayFilter& filter);
  bool raycastAny(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                  const RayFilter& filter);
  int raycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                 std::vector<RaycastHit>& hits, const RayFilter& filter);
  /// See Physics::gatherAlong; 0 for a way that cannot be gathered.
  std::uint64_t gatherAlong(Vector3 centre, Vector3 spread, Vector3 direction, float maxDistance);
  bool raycastGathered(std::uint64_t gathering, Vector3 origin, Vector3 direction, float maxDistance,
                       std::uint32_t layerMask, RaycastHit* hit, const RayFilter& filter);

  /// The Bullet world behind the scene, as the last step left it: a benchmark mirrors it in
  /// plain Bullet. Whatever is changed in it is overwritten by the next step's sync or lost.
  btDiscreteDynamicsWorld& bulletWorld() { return bullet_.world(); }

  void colliderChanged() override { collidersChanged_ = true; }
  void colliderGone(std::uint32_t slot) override;
  void bodyGone(std::uint32_t slot) override;

 private:
  // physics_sync.cpp: components to proxies.
  void sync(float dt);
  void applyLayerMatrix();
  void syncBodies();
  void syncColliders();
  void walkColliders();
  void watchColliders();
  void resettle(ColliderProxy& c, bool revised, BodyProxy* owner);
  ColliderProxy& proxyOf(Collider& c);
  BodyProxy& proxyOf(Rigidbody& b);
  CreationOrder orderOf(const Component& c) const;
  void takeSettings(ColliderProxy& c);
  BodyProxy* ownerOf(const ColliderProxy& c) const;
  static bool chainChanged(SettledCollider& s, bool& reparented);
  void rememberChain(ColliderProxy& c);
  void attach(ColliderProxy& c, BodyProxy* owner);
  void detach(ColliderProxy& c);
  void placeStatic(ColliderProxy& c);
  btTransform staticTransform(const ColliderProxy& c) const;
  void leave(BodyProxy& b);
  void indexBodies();

  // physics_bodies.cpp: body state in and out of Bullet.
  void buildBodies(float dt);
  void configure(BodyProxy& b, float dt);
  void addToWorld(BodyProxy& b);
  void useShape(BodyProxy& b, btCollisionShape* shape);
  void updateMass(BodyProxy& b);
  void updateFilter(BodyProxy& b);
  void pushBodyState(float dt);
  void rememberVelocities(float dt);
  void pullBodyState();
  void placeAttachedTriggers();
  btTransform bodyTransform(const BodyProxy& b) const;

  World& world_;
  BulletWorld bullet_;
  PairFilter filter_;
  ComponentList<Rigidbody> bodyList_;
  ComponentList<Collider> colliderList_;
  ProxyPool<BodyProxy> bodies_;
  ProxyPool<ColliderProxy> colliders_;
  std::vector<BodyProxy*> liveBodies_;                   // served this step, in creation order
  std::vector<std::pair<Id, BodyProxy*>> bodyByObject_;  // the same, by object id
  ContactTracker contacts_;
  CallbackDispatcher callbacks_;
  LayerMatrix layers_;
  bool layersChanged_ = false;
  std::uint64_t step_ = 1;                // a new proxy's `seen` of 0 is never the step before
  std::uint64_t walk_ = 1;                // of the collider list, likewise
  std::size_t servedBodies_ = 0;          // seen in the last step
  std::size_t servedColliders_ = 0;       // seen in the last walk
  std::uint64_t listChanges_ = 0;         // the collider list's changes at the last walk
  bool collidersChanged_ = false;         // a collider's setter ran since the last walk
  bool bodiesChanged_ = false;            // a body joined or left: colliders look for their owner again
  std::vector<SettledCollider> settled_;  // whose poses each step looks at
  std::vector<ColliderProxy*> moved_;
  std::vector<RayCandidate> rayCandidates_;
  // The last gathering for parallel rays, while nothing in Bullet has changed since: 0 after.
  struct Gathered {
    std::uint64_t id = 0;
    Vector3 centre;
    Vector3 spread;
    Vector3 direction;
    float maxDistance = 0.0f;
    std::vector<const btDbvtNode*> leaves;
  } gathered_;
};

}  // namespace cd::engine

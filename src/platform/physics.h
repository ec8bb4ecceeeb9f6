#pragma once
// Rigid bodies, colliders, the collision matrix and ray casts. The engine steps the
// physics world once per fixed step (after every behaviour's fixedUpdate) and then calls
// the trigger and collision callbacks of platform/behaviour.h for that step.
//
// Bodies and colliders: an object's colliders belong to the nearest Rigidbody on it or
// above it, as one compound body (a car's body boxes and its pickup trigger); colliders
// with no body above them are static. Colliders follow their objects' poses and scales (the
// scale of a body's own object is read as its colliders join it). Everything a component is
// told (sizes, mass, forces, a new pose of its object) takes effect at the next physics step;
// after each step the bodies' poses are written to their objects and their velocities and
// sleep are read back.
//
// Callbacks, once per collider pair and step, in the order the two colliders were created:
// - onCollisionEnter on the step two solid colliders first touch, onCollisionStay on every
//   further step of contact, onCollisionExit on the first step without it. At least one
//   side is a dynamic (non-kinematic) body.
// - onTriggerEnter / Stay / Exit when a trigger overlaps another collider (trigger or not);
//   at least one side belongs to a body, kinematic or not.
// - They go to the enabled behaviours of the collider's object and, when the collider
//   belongs to a body on another object, of the body's object too.
// - Collision::other is the other side's body object, or the other collider's object when
//   it is static; trigger callbacks get the other collider's object.
// - A pair ends when either collider leaves the world (destroyed, deactivated, disabled): the
//   side still there gets its exit on the next step, whose `other` may no longer be alive.
//   An object marked for destruction gets no callbacks from then on; it stays in the world
//   until it is destroyed at the end of the frame.
//
// Layers: each collider has one, 0..31; two colliders meet, in contacts and triggers, unless
// the collision matrix ignores their pair of layers. Ray casts take a mask of layers.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace cd {

namespace detail {
/// The engine's side of the physics components: told when a collider changes, so that it
/// need not look at every one every step, and when a component goes, so that it never
/// touches one after its destruction.
class PhysicsHost {
 public:
  virtual void colliderChanged() = 0;
  virtual void colliderGone(std::uint32_t slot) = 0;
  virtual void bodyGone(std::uint32_t slot) = 0;

 protected:
  ~PhysicsHost() = default;
};
}  // namespace detail

/// How addForce and addTorque apply their vector.
enum class ForceMode {
  Force,          ///< newtons (newton metres), applied over the step: mass matters
  Acceleration,   ///< m/s² (rad/s²) over the step, whatever the mass
  Impulse,        ///< N·s (N·m·s), at once: mass matters
  VelocityChange  ///< m/s (rad/s), at once, whatever the mass
};

/// Surface of a collider. Two touching colliders use the average of their values.
struct PhysicMaterial {
  float friction = 0.6f;     ///< 0 slides freely
  float restitution = 0.0f;  ///< 0..1, 1 bounces back at full speed
};

/// A body moved by the physics world: gravity, forces and contacts. One per object; a
/// second one is refused with a warning and addComponent gives back the first.
class Rigidbody : public Component {
 public:
  static constexpr bool onePerObject = true;

  Rigidbody() = default;
  explicit Rigidbody(float mass);
  ~Rigidbody() override;

  /// Kilograms, above 0 (other values are refused with a warning). Default 1.
  float mass() const { return mass_; }
  void setMass(float kilograms);
  /// Loss of velocity per second: each step multiplies it by 1 / (1 + drag * dt). 0 and up.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  /// Offset from the object's origin in its rotated (unscaled) frame, metres.
  Vector3 centreOfMass() const { return centreOfMass_; }
  void setCentreOfMass(Vector3 local);
  Vector3 worldCentreOfMass() const;
  /// Moments of inertia, kg·m², about the body's principal axes: its object's axes through the
  /// centre of mass. Worked out from the mass and colliders whenever they change (zero before
  /// the body's first step); one set stays through such changes until resetInertia.
  Vector3 inertia() const { return inertiaSet_ ? inertia_ : computedInertia_; }
  /// Each component above 0 (other values are refused with a warning).
  void setInertia(Vector3 diagonal);
  /// Back to the inertia worked out from the mass and colliders.
  void resetInertia();
  /// A kinematic body is moved only through its object's transform; it pushes dynamic
  /// bodies and is not pushed back.
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);

  /// Velocity of the centre of mass, m/s, world frame (as of the last step, or as set).
  Vector3 velocity() const { return velocity_; }
  void setVelocity(Vector3 velocity);
  /// Radians per second about a world axis.
  Vector3 angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(Vector3 velocity);
  /// Velocity of the body's material at a world point, from its last step.
  Vector3 getPointVelocity(Vector3 worldPoint) const;

  /// World-frame force through the centre of mass; forces add up until the next step.
  void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// World-frame torque.
  void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  /// A force at a world point: the force through the centre of mass plus its torque.
  void addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

  /// A body slower than 0.1 m/s and 0.1 rad/s for two seconds sleeps until something touches
  /// it, a force or velocity is given to it, or it is woken.
  bool isSleeping() const { return sleeping_; }
  void wakeUp();

 private:
  friend class PhysicsAccess;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  Vector3 centreOfMass_;
  Vector3 inertia_;          // as set
  Vector3 computedInertia_;  // by the world, as of the last step
  bool inertiaSet_ = false;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool sleeping_ = false;
  bool wake_ = false;
  bool velocitySet_ = false;
  bool angularVelocitySet_ = false;
  Vector3 velocity_;
  Vector3 angularVelocity_;
  Vector3 force_;  // newtons, until the next step
  Vector3 torque_;
  Vector3 velocityChange_;  // impulses and velocity changes, as a change of velocity
  Vector3 angularVelocityChange_;
  Vector3 angularAcceleration_;
  Vector3 angularImpulse_;
  std::uint32_t revision_ = 0;  // changes with everything the world builds the body from
  detail::PhysicsHost* host_ = nullptr;
  std::uint32_t slot_ = 0;
};

/// What a collider is shaped like, for the engine that builds it.
enum class ColliderShape { Box, Sphere, Capsule, Mesh };

/// A shape that takes part in contacts, triggers and ray casts, placed at its object's
/// pose and scaled by its object's scale.
class Collider : public Component {
 public:
  ~Collider() override;

  /// A trigger reports overlaps but does not push. Ray casts skip triggers unless asked.
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool trigger);
  const PhysicMaterial& material() const { return material_; }
  void setMaterial(PhysicMaterial material);
  /// 0..31; other values are refused with a warning. Default 0.
  int layer() const { return layer_; }
  void setLayer(int layer);
  /// A disabled collider is out of the physics world, as if its object were inactive.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Offset of the shape's centre in the object's local frame.
  Vector3 centre() const { return centre_; }
  void setCentre(Vector3 centre);

  /// The body this collider belongs to, as of the last physics step (null when static).
  Ref<Rigidbody> attachedRigidbody() const { return attachedBody_; }
  ColliderShape shape() const { return shape_; }

 protected:
  explicit Collider(ColliderShape shape, Vector3 centre) : centre_(centre), shape_(shape) {}
  void changed() {
    ++revision_;
    if (host_) host_->colliderChanged();
  }

 private:
  friend class PhysicsAccess;
  PhysicMaterial material_;
  Vector3 centre_;
  int layer_ = 0;
  bool trigger_ = false;
  bool enabled_ = true;
  ColliderShape shape_;
  std::uint32_t revision_ = 0;  // changes with everything the world builds the shape from
  Ref<Rigidbody> attachedBody_;
  detail::PhysicsHost* host_ = nullptr;
  std::uint32_t slot_ = 0;
};

class BoxCollider : public Collider {
 public:
  explicit BoxCollider(Vector3 size = Vector3::one(), Vector3 centre = {})
      : Collider(ColliderShape::Box, centre), size_(size) {}
  /// Edge lengths in the object's local frame, metres.
  Vector3 size() const { return size_; }
  void setSize(Vector3 size);

 private:
  Vector3 size_;
};

class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f, Vector3 centre = {})
      : Collider(ColliderShape::Sphere, centre), radius_(radius) {}
  /// Scaled by the largest of the object's scale factors.
  float radius() const { return radius_; }
  void setRadius(float radius);

 private:
  float radius_;
};

enum class Axis { X, Y, Z };

class CapsuleCollider : public Collider {
 public:
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, Axis axis = Axis::Y, Vector3 centre = {})
      : Collider(ColliderShape::Capsule, centre), radius_(radius), height_(height), axis_(axis) {}
  float radius() const { return radius_; }
  /// End to end, caps included; a height below twice the radius makes a sphere.
  float height() const { return height_; }
  Axis axis() const { return axis_; }
  void setRadius(float radius);
  void setHeight(float height);
  void setAxis(Axis axis);

 private:
  float radius_;
  float height_;
  Axis axis_;
};

/// A triangle mesh (three indices a triangle, into vertices in the object's local frame).
/// Static only: under a Rigidbody it is left out of the body with a warning. A mesh with
/// no triangles or with an index out of range is left out of the world with a warning.
class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(ColliderShape::Mesh, {}) {}
  MeshCollider(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices)
      : Collider(ColliderShape::Mesh, {}), vertices_(std::move(vertices)), indices_(std::move(indices)) {}
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  void setMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);

 private:
  std::vector<Vector3> vertices_;
  std::vector<std::uint32_t> indices_;
};

/// The first thing a ray met.
struct RaycastHit {
  Vector3 point;          ///< world space
  Vector3 normal;         ///< of the surface hit, facing the ray
  float distance = 0.0f;  ///< from the ray's origin, metres
  GameObject object;      ///< the collider's object
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  ///< the body the collider belongs to; null when static
};

/// Which colliders a ray cast may hit beyond its layer mask.
struct RayFilter {
  /// Triggers are skipped unless this is set.
  bool hitTriggers = false;
  /// The colliders of this body (its own and its children's) are skipped: a wheel's ray
  /// does not hit its own car.
  Ref<Rigidbody> ignoreBody;
};

class Physics {
 public:
  static constexpr std::uint32_t allLayers = 0xFFFFFFFFu;
  static constexpr int layerCount = 32;
  /// Longer rays are cut to this length.
  static constexpr float maxRayDistance = 100000.0f;

  /// Default (0, -9.81, 0) m/s². Without a physics world running, settings are ignored and
  /// ray casts find nothing.
  static Vector3 gravity();
  static void setGravity(Vector3 gravity);

  /// Whether colliders on layers a and b pass through each other (and report nothing).
  static void ignoreLayerCollision(int a, int b, bool ignore = true);
  static bool getIgnoreLayerCollision(int a, int b);

  /// The nearest hit of colliders on a layer in layerMask along direction (any length but
  /// zero) within maxDistance. False, and hit untouched, when there is none.
  static bool raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit& hit,
                      const RayFilter& filter = {});
  /// Whether raycast would find a hit; cheaper, since the first hit found will do.
  static bool raycastAny(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                         const RayFilter& filter = {});
  /// Gathers the colliders near the way of rays cast alongside one another, for ParallelRays;
  /// the last gathering holds until the next physics step or until a collider or body goes.
  static std::uint64_t gatherAlong(Vector3 centre, Vector3 spread, Vector3 direction, float maxDistance);
  /// raycast (raycastAny without a hit) that tests only the colliders gathered, when the ray
  /// lies in the gathered way and the gathering holds; otherwise as raycast.
  static bool raycastGathered(std::uint64_t gathering, Vector3 origin, Vector3 direction, float maxDistance,
                              std::uint32_t layerMask, RaycastHit* hit, const RayFilter& filter);
  /// Every collider the ray meets, one hit each (its nearest), nearest first, into hits
  /// (cleared first; reusing one vector keeps a step from allocating). Returns the count.
  static int raycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                        std::vector<RaycastHit>& hits, const RayFilter& filter = {});
};

/// Rays along one direction from starts near one another, such as a car's wheels: the
/// colliders near their way are found once, and each ray then tests only those. Each hit is
/// the one Physics::raycast gives.
class ParallelRays {
 public:
  /// For rays from any of `starts` (or between them) along `direction`, maxDistance long at most.
  ParallelRays(std::span<const Vector3> starts, Vector3 direction, float maxDistance);

  bool raycast(Vector3 origin, float maxDistance, std::uint32_t layerMask, RaycastHit& hit,
               const RayFilter& filter = {}) const {
    return Physics::raycastGathered(gathering_, origin, direction_, maxDistance, layerMask, &hit, filter);
  }
  bool raycastAny(Vector3 origin, float maxDistance, std::uint32_t layerMask, const RayFilter& filter = {}) const {
    return Physics::raycastGathered(gathering_, origin, direction_, maxDistance, layerMask, nullptr, filter);
  }

 private:
  Vector3 direction_;
  std::uint64_t gathering_;
};

}  // namespace cd

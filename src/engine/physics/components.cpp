/*
 * Holds the settings of rigid bodies and colliders and checks them as they are set; a refused
 * value logs a warning and leaves the old one in place. Nothing here calls Bullet. A changed body
 * setting raises revision_, a velocity raises its own flag, and forces and torques add up in sums
 * until other code takes them. Colliders report through changed() or straight to their host, and
 * both kinds tell the host when they are destroyed.
 */
#include <cmath>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace cd {

namespace {

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// One line naming the object (once there is one), so that a bad value in a scene is easy to find.
void refuse(const Component& c, const std::string& what) {
  const std::string& name = c.gameObject().name();
  Log::warning(c.gameObject() ? "\"" + name + "\": " + what : what);
}

bool acceptVector(const Component& c, Vector3 v, const char* what) {
  if (finite(v)) return true;
  refuse(c, std::string(what) + " must be finite numbers; it is not changed");
  return false;
}

bool acceptLength(const Component& c, float v, const char* what) {
  if (std::isfinite(v) && v >= 0.0f) return true;
  refuse(c, std::string(what) + " must be 0 or more; it is not changed");
  return false;
}

}  // namespace

Rigidbody::Rigidbody(float mass) { setMass(mass); }

Rigidbody::~Rigidbody() {
  if (host_) host_->bodyGone(slot_);
}

void Rigidbody::setMass(float kilograms) {
  // Zero is refused as well as negative, NaN and infinite values, because addForce divides by the
  // mass for an impulse.
  if (!(std::isfinite(kilograms) && kilograms > 0.0f)) {
    refuse(*this, "a rigid body's mass must be above 0 kg; it stays " + std::to_string(mass_) + " kg");
    return;
  }
  mass_ = kilograms;
  ++revision_;
}

void Rigidbody::setDrag(float drag) {
  if (!acceptLength(*this, drag, "drag")) return;
  drag_ = drag;
  ++revision_;
}

void Rigidbody::setAngularDrag(float drag) {
  if (!acceptLength(*this, drag, "angular drag")) return;
  angularDrag_ = drag;
  ++revision_;
}

void Rigidbody::setCentreOfMass(Vector3 local) {
  if (!acceptVector(*this, local, "the centre of mass")) return;
  centreOfMass_ = local;
  ++revision_;
}

void Rigidbody::setInertia(Vector3 diagonal) {
  if (!(finite(diagonal) && diagonal.x > 0.0f && diagonal.y > 0.0f && diagonal.z > 0.0f)) {
    refuse(*this, "a rigid body's inertia must be above 0 kg·m² about each axis; it is not changed");
    return;
  }
  inertia_ = diagonal;
  inertiaSet_ = true;
  ++revision_;
}

void Rigidbody::resetInertia() {
  if (!inertiaSet_) return;
  // Only the flag is cleared. inertia_ keeps its last numbers, so it is the flag that tells
  // whether a caller's inertia is in force.
  inertiaSet_ = false;
  ++revision_;
}

Vector3 Rigidbody::worldCentreOfMass() const {
  // One walk up the parents for both the position and the rotation: forces and point velocities ask often.
  engine::Runtime* runtime = engine::Runtime::current();
  // With no runtime there is no world to ask for a pose, so the object counts as being at the
  // default position and rotation.
  if (!runtime) return Vector3{} + Quaternion{} * centreOfMass_;
  const engine::World::Pose pose = runtime->world().worldPose(gameObject().id());
  return pose.position + pose.rotation * centreOfMass_;
}

void Rigidbody::setKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  ++revision_;
}

void Rigidbody::setUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  ++revision_;
}

void Rigidbody::setVelocity(Vector3 velocity) {
  if (!acceptVector(*this, velocity, "a velocity")) return;
  // The new value can be read back through getPointVelocity at once; the flag marks it as set by a
  // caller, and revision_ stays as it is.
  velocity_ = velocity;
  velocitySet_ = true;
}

void Rigidbody::setAngularVelocity(Vector3 velocity) {
  if (!acceptVector(*this, velocity, "an angular velocity")) return;
  angularVelocity_ = velocity;
  angularVelocitySet_ = true;
}

Vector3 Rigidbody::getPointVelocity(Vector3 worldPoint) const {
  // The spin adds its cross product with the arm from the centre of mass: an angular velocity of
  // (0, 2, 0) at a point 3 along x from the centre adds (0, 0, -6).
  return velocity_ + Vector3::cross(angularVelocity_, worldPoint - worldCentreOfMass());
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
  if (!acceptVector(*this, force, "a force")) return;
  // Four modes come down to two sums, using the mass at the time of the call; a later setMass does
  // not rescale them. With a mass of 2, a value of 10 adds 20 to force_ as an Acceleration and 5
  // to velocityChange_ as an Impulse.
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: force_ += force * mass_; break;
    case ForceMode::Impulse: velocityChange_ += force / mass_; break;
    case ForceMode::VelocityChange: velocityChange_ += force; break;
  }
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
  if (!acceptVector(*this, torque, "a torque")) return;
  // Turning one mode into another would take the inertia about each axis, not just the mass, so
  // each mode keeps its own sum.
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    case ForceMode::Impulse: angularImpulse_ += torque; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
  }
}

void Rigidbody::addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  // Both values are checked before either is used, so a bad point cannot leave the force applied
  // without its torque.
  if (!acceptVector(*this, force, "a force") || !acceptVector(*this, worldPoint, "a force's point")) return;
  addForce(force, mode);
  // The torque is the arm crossed with the force: (0, 10, 0) applied 2 along x from the centre of
  // mass gives (0, 0, 20).
  addTorque(Vector3::cross(worldPoint - worldCentreOfMass(), force), mode);
}

void Rigidbody::wakeUp() { wake_ = true; }

Collider::~Collider() {
  if (host_) host_->colliderGone(slot_);
}

void Collider::setTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  changed();
}

void Collider::setMaterial(PhysicMaterial material) {
  if (!(std::isfinite(material.friction) && material.friction >= 0.0f && std::isfinite(material.restitution) &&
        material.restitution >= 0.0f && material.restitution <= 1.0f)) {
    refuse(*this, "a material needs friction 0 or more and restitution from 0 to 1; it is not changed");
    return;
  }
  material_ = material;
  changed();
}

void Collider::setLayer(int layer) {
  // The pair filter shifts 32-bit masks by the layer, so a layer outside the range must never be
  // stored.
  if (layer < 0 || layer >= Physics::layerCount) {
    refuse(*this,
           "layer " + std::to_string(layer) + " is not one of 0..31; the collider stays on " + std::to_string(layer_));
    return;
  }
  if (layer_ == layer) return;
  layer_ = layer;
  changed();
}

void Collider::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (host_) host_->colliderChanged();
}

void Collider::setCentre(Vector3 centre) {
  if (!acceptVector(*this, centre, "a collider's centre")) return;
  centre_ = centre;
  changed();
}

void BoxCollider::setSize(Vector3 size) {
  if (!acceptVector(*this, size, "a box's size")) return;
  size_ = size;
  changed();
}

void SphereCollider::setRadius(float radius) {
  if (!acceptLength(*this, radius, "a sphere's radius")) return;
  radius_ = radius;
  changed();
}

void CapsuleCollider::setRadius(float radius) {
  if (!acceptLength(*this, radius, "a capsule's radius")) return;
  radius_ = radius;
  changed();
}

void CapsuleCollider::setHeight(float height) {
  if (!acceptLength(*this, height, "a capsule's height")) return;
  height_ = height;
  changed();
}

void CapsuleCollider::setAxis(Axis axis) {
  axis_ = axis;
  changed();
}

void MeshCollider::setMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
  // Both lists are replaced before changed() runs, so new vertices are never reported alongside
  // old indices.
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  changed();
}

}  // namespace cd

/*
 * Lets the engine read and write the fields that Collider and Rigidbody keep for it, without
 * holding any state itself. Around a step the data goes both ways: takePending empties what a body
 * was told, which PhysicsScene::pushBodyState applies, and setState brings the resulting
 * velocities and sleep back for pullBodyState.
 */
#pragma once
// The engine's access to the bookkeeping inside the physics components.

#include <utility>

#include "platform/physics.h"

namespace cd {

class PhysicsAccess {
 public:
  static detail::PhysicsHost*& host(Collider& c) { return c.host_; }
  static std::uint32_t& slot(Collider& c) { return c.slot_; }
  static std::uint32_t revision(const Collider& c) { return c.revision_; }
  static void setAttachedBody(Collider& c, Ref<Rigidbody> body) { c.attachedBody_ = body; }

  static detail::PhysicsHost*& host(Rigidbody& b) { return b.host_; }
  static std::uint32_t& slot(Rigidbody& b) { return b.slot_; }
  // PhysicsScene::buildBodies compares this with the revision it last configured and sets the body
  // up again when they differ.
  static std::uint32_t revision(const Rigidbody& b) { return b.revision_; }
  // Decides in updateMass whether a dynamic body gets its own inertia or the one computed from its
  // shape.
  static bool inertiaSet(const Rigidbody& b) { return b.inertiaSet_; }
  static void setComputedInertia(Rigidbody& b, Vector3 inertia) { b.computedInertia_ = inertia; }

  /// What the body was told since the last step, handed over once.
  struct Pending {
    Vector3 force;
    Vector3 torque;
    Vector3 velocityChange;
    Vector3 angularVelocityChange;
    // Multiplied by the step's dt when applied, unlike angularVelocityChange, which is added as it
    // is.
    Vector3 angularAcceleration;
    Vector3 angularImpulse;
    Vector3 velocity;  // set outright, when the flag says so
    Vector3 angularVelocity;
    bool velocitySet = false;
    bool angularVelocitySet = false;
    bool wake = false;
    // Velocities count by their flags, not their values, so setting a velocity of zero is still
    // something to apply.
    bool any() const {
      return wake || velocitySet || angularVelocitySet || force != Vector3{} || torque != Vector3{} ||
             velocityChange != Vector3{} || angularVelocityChange != Vector3{} || angularAcceleration != Vector3{} ||
             angularImpulse != Vector3{};
    }
  };
  static Pending takePending(Rigidbody& b) {
    Pending p;
    p.force = std::exchange(b.force_, {});
    p.torque = std::exchange(b.torque_, {});
    p.velocityChange = std::exchange(b.velocityChange_, {});
    p.angularVelocityChange = std::exchange(b.angularVelocityChange_, {});
    p.angularAcceleration = std::exchange(b.angularAcceleration_, {});
    p.angularImpulse = std::exchange(b.angularImpulse_, {});
    // Copied, not emptied: the same field holds the velocity that setState reports after a step.
    // Only the flags below are cleared.
    p.velocity = b.velocity_;
    p.angularVelocity = b.angularVelocity_;
    p.velocitySet = std::exchange(b.velocitySet_, false);
    p.angularVelocitySet = std::exchange(b.angularVelocitySet_, false);
    p.wake = std::exchange(b.wake_, false);
    return p;
  }
  /// The body's state after a step.
  static void setState(Rigidbody& b, Vector3 velocity, Vector3 angularVelocity, bool sleeping) {
    // The set flags are left alone, so a velocity written back here is not mistaken for one set
    // outright.
    b.velocity_ = velocity;
    b.angularVelocity_ = angularVelocity;
    b.sleeping_ = sleeping;
  }
};

}  // namespace cd

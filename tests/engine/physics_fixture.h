#pragma once
// A headless engine with physics, stepped one physics step a frame, and scene helpers.

#include <string>

#include "engine/physics_system.h"
#include "engine_fixture.h"
#include "platform/physics.h"

namespace cd::test {

class PhysicsTest : public EngineTest {
 protected:
  /// Frames of one physics step each.
  void steps(int n) { frames(n, Time::fixedDeltaTime()); }

  /// A static floor whose top is at y = 0.
  GameObject ground() {
    GameObject g = GameObject::create("Ground");
    g.addComponent<BoxCollider>(Vector3{200.0f, 1.0f, 200.0f}, Vector3{0.0f, -0.5f, 0.0f});
    return g;
  }

  GameObject box(const std::string& name, Vector3 position, Vector3 size = Vector3::one()) {
    GameObject o = GameObject::create(name);
    o.setPosition(position);
    o.addComponent<BoxCollider>(size);
    return o;
  }

  Rigidbody& body(GameObject o, float mass = 1.0f) { return o.addComponent<Rigidbody>(mass); }

  engine::PhysicsSystem physics;
};

}  // namespace cd::test

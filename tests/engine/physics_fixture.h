#pragma once
// A headless engine with physics, stepped one physics step a frame, and scene helpers.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics_system.h"
#include "engine_fixture.h"
#include "platform/physics.h"

namespace cd::test {

/// Writes every trigger and collision callback of its object to a journal, as
/// "frame who what other" ("12 Car triggerEnter Coin"); a gone other is "(gone)".
class ContactRecorder : public Behaviour {
 public:
  explicit ContactRecorder(std::vector<std::string>& journal) : journal_(journal) {}

  void onTriggerEnter(GameObject other) override { write("triggerEnter", other); }
  void onTriggerStay(GameObject other) override { write("triggerStay", other); }
  void onTriggerExit(GameObject other) override { write("triggerExit", other); }
  void onCollisionEnter(const Collision& c) override { write("collisionEnter", c.other); }
  void onCollisionStay(const Collision& c) override { write("collisionStay", c.other); }
  void onCollisionExit(const Collision& c) override { write("collisionExit", c.other); }

 private:
  void write(const char* what, GameObject other) {
    journal_.push_back(std::to_string(Time::frameCount()) + " " + gameObject().name() + " " + what + " " +
                       (other ? other.name() : "(gone)"));
  }
  std::vector<std::string>& journal_;
};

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

  /// A body that floats, gravity off, moving at velocity.
  Rigidbody& mover(GameObject o, Vector3 velocity) {
    Rigidbody& rb = body(o);
    rb.setUseGravity(false);
    rb.setVelocity(velocity);
    return rb;
  }

  ContactRecorder& record(GameObject o) { return o.addComponent<ContactRecorder>(journal); }

  /// The journal's lines that contain all of the words given.
  std::vector<std::string> lines(std::initializer_list<std::string_view> words) const {
    std::vector<std::string> found;
    for (const std::string& line : journal) {
      bool all = true;
      for (std::string_view w : words) all = all && line.find(w) != std::string::npos;
      if (all) found.push_back(line);
    }
    return found;
  }

  engine::PhysicsSystem physics;
};

}  // namespace cd::test

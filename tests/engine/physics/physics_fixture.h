#pragma once
// A headless engine with physics, stepped one physics step a frame, and scene helpers.

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_fixture.h"
#include "engine/physics/system.h"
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

  /// A small city in motion: four cars chasing each other round a circle (compound bodies,
  /// pickup triggers that brush the buildings outside it, four wheel rays a step), crates in
  /// their way and coin triggers on it, and a ball shuttling through a gate. Returns the
  /// bodies, in creation order.
  std::vector<Rigidbody*> busyCity();

  engine::PhysicsSystem physics;
};

/// Steers a car round the circle of 10 m about the origin at 8 m/s, back onto it when pushed
/// off, and casts its four wheel rays (ignoring itself) and one ray ahead every step.
class Driver : public Behaviour {
 public:
  Driver() { ahead.reserve(16); }
  void fixedUpdate() override {
    auto rb = gameObject().getComponent<Rigidbody>();
    Vector3 at = gameObject().position();
    at.y = 0.0f;
    const Vector3 out = at.normalized();
    const Vector3 along = Vector3::cross(Vector3::up(), out);
    const Vector3 wanted = along * 8.0f + out * (10.0f - at.magnitude());
    rb->addForce((wanted - rb->velocity()) * 0.3f, ForceMode::VelocityChange);
    const float turn = 0.8f + 2.0f * Vector3::dot(Vector3::cross(gameObject().forward(), along), Vector3::up());
    rb->addTorque((Vector3::up() * turn - rb->angularVelocity()) * 0.3f, ForceMode::VelocityChange);
    for (Vector3 corner : {Vector3{-1, 0, 1.5f}, Vector3{1, 0, 1.5f}, Vector3{-1, 0, -1.5f}, Vector3{1, 0, -1.5f}}) {
      RaycastHit hit;
      if (Physics::raycast(gameObject().transformPoint(corner), -gameObject().up(), 1.0f, Physics::allLayers, hit,
                           {false, rb.get()})) {
        ++wheelsDown;
      }
    }
    Physics::raycastAll(gameObject().position(), gameObject().forward(), 30.0f, Physics::allLayers, ahead);
  }
  long wheelsDown = 0;
  std::vector<RaycastHit> ahead;
};

/// Sends its ball back and forth through the gate, a second each way.
class Shuttle : public Behaviour {
 public:
  void fixedUpdate() override {
    if (++steps_ % 50 == 0) speed_ = -speed_;
    gameObject().getComponent<Rigidbody>()->setVelocity({speed_, 0.0f, 0.0f});
  }

 private:
  int steps_ = 25;
  float speed_ = 6.0f;
};

/// Counts every callback.
class Tally : public Behaviour {
 public:
  void onTriggerEnter(GameObject) override { ++count; }
  void onTriggerStay(GameObject) override { ++count; }
  void onTriggerExit(GameObject) override { ++count; }
  void onCollisionEnter(const Collision&) override { ++count; }
  void onCollisionStay(const Collision&) override { ++count; }
  void onCollisionExit(const Collision&) override { ++count; }
  long count = 0;
};

inline std::vector<Rigidbody*> PhysicsTest::busyCity() {
  // Round a circle of 10 m about the origin: a point at angle a degrees of it.
  auto onCircle = [](float a, float radius, float y) {
    const float r = a * math::deg2Rad;
    return Vector3{-radius * std::cos(r), y, radius * std::sin(r)};
  };
  std::vector<Rigidbody*> bodies;
  ground();
  for (int i = 0; i < 8; ++i) box("Building", onCircle(45.0f * static_cast<float>(i), 15.0f, 4.0f), {4.0f, 8.0f, 4.0f});
  for (int i = 0; i < 4; ++i) {
    GameObject crate = box("Crate", onCircle(30.0f + 90.0f * static_cast<float>(i), 10.0f, 0.5f));
    bodies.push_back(&body(crate, 30.0f));
    crate.addComponent<Tally>();
    GameObject coin = GameObject::create("Coin");
    coin.setPosition(onCircle(60.0f + 90.0f * static_cast<float>(i), 10.0f, 1.0f));
    coin.addComponent<SphereCollider>(0.7f).setTrigger(true);
    coin.addComponent<Tally>();
  }
  for (int i = 0; i < 4; ++i) {
    const float heading = 90.0f * static_cast<float>(i);
    GameObject car = box("Car", onCircle(heading, 10.0f, 0.5f), {2.0f, 1.0f, 4.0f});
    car.setRotation(Quaternion::euler(0.0f, heading, 0.0f));
    car.getComponent<BoxCollider>()->setMaterial({0.2f, 0.0f});
    Rigidbody& rb = body(car, 1000.0f);
    rb.setCentreOfMass({0.0f, -0.3f, 0.0f});
    bodies.push_back(&rb);
    GameObject pickup = GameObject::create("Pickup");
    pickup.setParent(car, false);
    pickup.addComponent<SphereCollider>(2.5f).setTrigger(true);
    car.addComponent<Driver>();
    car.addComponent<Tally>();
  }
  GameObject gate = box("Gate", {0.0f, 3.0f, 30.0f}, {2.0f, 2.0f, 2.0f});
  gate.getComponent<BoxCollider>()->setTrigger(true);
  gate.addComponent<Tally>();
  GameObject ball = GameObject::create("Ball");
  ball.setPosition({0.0f, 3.0f, 30.0f});
  ball.addComponent<SphereCollider>(0.4f);
  Rigidbody& rb = body(ball);
  rb.setUseGravity(false);
  ball.addComponent<Shuttle>();
  bodies.push_back(&rb);
  return bodies;
}

}  // namespace cd::test

/*
 * Keeps a traffic body moving by pushing it forward whenever it is slow, and returns it to its
 * starting place after it has stood too long.
 */
#include "race/traffic_mover.h"

#include "platform/time.h"

namespace cd {

void TrafficMover::start() {
  rb = gameObject().getComponent<Rigidbody>();
  initialPosition = gameObject().position();
  initialRotation = gameObject().rotation();
}

void TrafficMover::fixedUpdate() {
  if (!rb) return;
  const float speed = rb->velocity().magnitude();
  if (speed < pushBelowSpeed) rb->addForce(gameObject().forward() * pushForce, ForceMode::Force);
  if (speed < standingSpeed) {
    deadTimer += Time::fixedDeltaTime();
    if (deadTimer > standingLimit) {
      deadTimer = 0.0f;
      gameObject().setPosition(initialPosition);
      gameObject().setRotation(initialRotation);
    }
  } else {
    // Only unbroken standing counts: one step at standingSpeed or faster starts the wait again.
    deadTimer = 0.0f;
  }
}

void TrafficMover::describe(FieldWriter& out) const {
  out.vector("initialPosition", initialPosition);
  out.number("deadTimer", deadTimer);
}

}  // namespace cd

/*
 * Turns tyre slip and body contacts into calls on the race manager. Both start methods look the
 * manager up once, and the contact hooks give up quietly when it was not found. Drift points go
 * from a wheel's ground contact through driftAward to updateScore, but only while the controller
 * has skid marks, which its own start provides.
 */
#include "race/vehicle_hooks.h"

#include "platform/engine.h"
#include "platform/physics.h"
#include "race/game_manager.h"

namespace cd {

namespace {
Ref<GameManager> findGameManager() {
  GameObject manager = GameObject::find("GameManager");
  return manager ? manager.getComponent<GameManager>() : Ref<GameManager>{};
}
}  // namespace

std::int32_t RaceWheel::driftAward(float sidewaysSlip, float forwardSlip, float carSpeed) {
  // Phrased as a negated "greater than" so that two NaN slips count as no skid.
  if (!(sidewaysSlip > skidSlip || forwardSlip > skidSlip)) return 0;
  // Only sideways slip is squared in, so a wheel that just spins forward passes the test above yet
  // earns little or nothing.
  const float scaled = sidewaysSlip * sidewaysSlip * carSpeed * 100.0f;
  // Far beyond any slip a tyre reaches, but a float that does not fit would be undefined.
  const std::int32_t raw = scaled < 2.0e9f ? static_cast<std::int32_t>(scaled) : 2000000000;
  // A skid with slip 0.5 at 20 m/s gives raw 500 and (500 - 300) / 30 = 6 points. The least that
  // pays, 451, already gives 5, as the division drops the fraction.
  return raw > minimumRaw ? (raw - 300) / 30 : 0;
}

void RaceWheel::start() {
  gameManager = findGameManager();
  // The controller is sought on the direct parent only, so a wheel object must hang straight from
  // the car's root.
  if (GameObject car = gameObject().parent()) controller_ = car.getComponent<VehicleController>();
}

void RaceWheel::onGroundContactRead() {
  GameManager* manager = gameManager.get();
  const VehicleController* car = controller_.get();
  if (!manager || !car || !car->hasSkidMarks() || !grounded()) return;
  const Rigidbody* body = car->rigidbody().get();
  if (!body) return;
  const std::int32_t points = driftAward(sidewaysSlip(), forwardSlip(), body->velocity().magnitude());
  if (points > 0) manager->updateScore(points);
}

void RaceVehicleController::start() {
  VehicleController::start();
  // The drift award counts only while there are skid marks to lay: a scene that brings
  // none gets its own here rather than a car that never scores.
  if (!hasSkidMarks()) setSkidMarks(GameObject::create("SkidMarks").addComponent<SkidMarks>());
  gameManager = findGameManager();
}

void RaceVehicleController::myResetCar() {
  GameObject car = gameObject();
  car.setRotation(Quaternion::identity());
  car.setPosition(resetPoint);
  resetRecoveryTimer();
}

void RaceVehicleController::setEngineSound(bool enabled) {
  engineOnThrottle().setActive(enabled);
  engineOffThrottle().setActive(enabled);
}

void RaceVehicleController::resetSpeed() {
  if (Rigidbody* body = rigidbody().get()) body->setVelocity(Vector3::zero());
}

void RaceVehicleController::onBodyCollisionEnter(const Collision& collision) {
  GameManager* manager = gameManager.get();
  if (!manager) return;
  const std::string& tag = collision.other.tag();
  if (tag == "combo_breaker") {
    manager->collided();
  } else if (tag == "breakable") {
    manager->breaked(collision.other);
  }
}

// Repeats the combo-breaker report for as long as the contact lasts; a breakable prop is reported
// on first contact alone.
void RaceVehicleController::onBodyCollisionStay(const Collision& collision) {
  GameManager* manager = gameManager.get();
  if (manager && collision.other.tag() == "combo_breaker") manager->collided();
}

}  // namespace cd

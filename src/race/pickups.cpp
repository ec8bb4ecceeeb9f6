/*
 * Makes pickups at their spawn points, turns them while visible and pays the manager when the
 * car's collider touches one. The shared base does the spinning and collecting; the derived
 * classes supply only the angle counter and the payout.
 */
#include "race/pickups.h"

#include "platform/audio.h"
#include "platform/scene.h"
#include "race/game_manager.h"

namespace cd {

namespace {
Quaternion aboutVertical(float degrees) { return Quaternion::angleAxis(degrees, Vector3::up()); }

void spawn(const std::string& path, GameObject point) {
  Templates::instantiate(path, point.position(), Quaternion::identity());
}
}  // namespace

void Pickup::start() {
  // Without a manager the Ref stays empty, and the pickup can still be collected but pays nothing.
  if (GameObject manager = GameObject::find("GameManager")) gameManager = manager.getComponent<GameManager>();
  coinTrans = gameObject();
  std::int32_t& count = turnCount();
  // The count is used before it grows, so successive pickups of one kind start at 0, 4, 8 degrees
  // and spin out of step.
  coinTrans.rotate(aboutVertical(static_cast<float>(count)));
  count += stagger;
}

void Pickup::fixedUpdate() {
  if (canUpdate) coinTrans.rotate(aboutVertical(coinSpeed));
}

void Pickup::onBecameVisible() { canUpdate = true; }
void Pickup::onBecameInvisible() { canUpdate = false; }

void Pickup::onTriggerEnter(GameObject other) {
  if (other.tag() != "carCoinCollider") return;
  if (Ref<AudioSource> chime = gameObject().getComponent<AudioSource>()) chime->playOneShot();
  GameObject::destroy(gameObject());
  if (GameManager* manager = gameManager.get()) payOut(*manager);
}

void CoinController::payOut(GameManager& manager) { manager.GotCoin(); }
void ClockController::payOut(GameManager& manager) { manager.GotTime(); }

void CoinSpawner::instantiate() { spawn(coinTemplate, gameObject()); }
void ClockSpawner::instantiate() { spawn(clockTemplate, gameObject()); }

}  // namespace cd

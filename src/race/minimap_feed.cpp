/*
 * Looks up the pickups by tag once, on the first late update that has a map, then rewrites the
 * dots and the car's arrow from live positions each frame. World x and z become the map's two axes
 * and height is dropped.
 */
#include "race/minimap_feed.h"

#include "race/game_manager.h"
#include "race/pickups.h"

namespace cd {

void MinimapFeed::gather() {
  gathered_ = true;
  for (GameObject pickup : GameObject::findGameObjectsWithTag(pickupTag)) {
    if (pickup.getComponent<CoinController>()) {
      pickups_.push_back({pickup, coinColor});
    } else if (pickup.getComponent<ClockController>()) {
      pickups_.push_back({pickup, clockColor});
    }
  }
  if (Minimap* m = map.get()) m->dots.reserve(pickups_.size());
}

void MinimapFeed::lateUpdate() {
  Minimap* m = map.get();
  if (!m) return;
  if (!gathered_) gather();

  m->dots.clear();
  for (const Tracked& t : pickups_) {
    // A pickup that is gone tests false here; its entry stays in the list and is passed over.
    if (!t.pickup) continue;
    const Vector3 at = t.pickup.position();
    m->dots.push_back({{at.x, at.z}, t.color});
  }

  const GameManager* r = race.get();
  const GameObject car = r ? r->ourCar : GameObject{};
  m->showCar = static_cast<bool>(car);
  if (!car) return;
  const Vector3 at = car.position();
  const Vector3 ahead = car.forward();
  m->car = {at.x, at.z};
  // Pointing straight up or down, the car keeps the arrow it had.
  if (ahead.x != 0.0f || ahead.z != 0.0f) m->heading = {ahead.x, ahead.z};
}

}  // namespace cd

/*
 * Puts one traffic car on the road when the scene starts: a random number picks the template, as 7
 * picks "traffic/car7", and the direction text sets its yaw at the spawn point.
 */
#include "race/traffic_spawner.h"

#include "platform/random.h"
#include "platform/scene.h"

namespace cd {

float TrafficSpawner::yawFor(const std::string& direction) {
  if (direction == "-x") return -90.0f;
  if (direction == "z") return 0.0f;
  if (direction == "-z") return 180.0f;
  return 90.0f;
}

void TrafficSpawner::start() {
  const int model = Random::range(1, modelCount + 1);
  Templates::instantiate("traffic/car" + std::to_string(model), gameObject().position(),
                         Quaternion::euler(0.0f, yawFor(direction), 0.0f));
}

void TrafficSpawner::describe(FieldWriter& out) const { out.text("direction", direction); }

}  // namespace cd

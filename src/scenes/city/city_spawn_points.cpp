/*
 * Turns the plan's coin runs, clock points and traffic points into spawner objects, grouped under
 * one parent for each kind. Only the spawners are made here; each is told which template to use or
 * which way to drive.
 */
#include <string>

#include "race/pickups.h"
#include "race/traffic_spawner.h"
#include "scenes/city/city_parts.h"
#include "scenes/city/pickup_templates.h"

namespace cd::scenes::city {

namespace {

GameObject point(const std::string& name, GameObject parent, GroundPoint at, float height) {
  GameObject o = GameObject::create(name);
  o.setParent(parent, false);
  o.setPosition({at.x, height, at.z});
  return o;
}

}  // namespace

void buildSpawnPoints() {
  GameObject coins = GameObject::create("COIN_SPAWN_POINTS");
  int n = 0;
  for (const CoinRun& run : coinRuns()) {
    for (int i = 0; i < run.count; ++i) {
      const auto k = static_cast<float>(i);
      // The first coin is at the run's start; the third of the first run is at z = -131 + 2 * 6 =
      // -119.
      const GroundPoint at{run.from.x + run.step.x * k, run.from.z + run.step.z * k};
      point("CoinSpawnPoint" + std::to_string(n++), coins, at, pickupHeight).addComponent<CoinSpawner>().coinTemplate =
          coinTemplate;
    }
  }

  GameObject clocks = GameObject::create("CLOCK_SPAWN_POINTS");
  // Numbering restarts for each group, while the coins count on from run to run.
  n = 0;
  for (const GroundPoint at : clockPoints()) {
    point("ClockSpawnPoint" + std::to_string(n++), clocks, at, pickupHeight)
        .addComponent<ClockSpawner>()
        .clockTemplate = clockTemplate;
  }

  GameObject traffic = GameObject::create("TRAFFIC_SPAWN_POINTS");
  n = 0;
  for (const TrafficPoint& t : trafficPoints()) {
    // Traffic starts at ground level, not at pickup height.
    point("TrafficSpawnPoint" + std::to_string(n++), traffic, t.at, 0.0f).addComponent<TrafficSpawner>().direction =
        t.direction;
  }
}

}  // namespace cd::scenes::city

#pragma once
// The builders of the city scene's parts, each for one layer of the plan in city_layout.h.

#include "scenes/city/city_look.h"

namespace cd {
class DrivingOptions;
class GameManager;
class RaceCameraSwitch;
}  // namespace cd

namespace cd::scenes::city {

/// One static collider under the whole city, the street and pavement models over it.
void buildGround(const CityLook& look);
/// The buildings of every block and the walls round the city: "combo_breaker" boxes.
void buildBuildings(const CityLook& look);
/// Lamp posts, cones, bins and fences: "breakable", static until the race loosens them.
void buildProps(const CityLook& look);
/// Coin and clock spawn points under "COIN_SPAWN_POINTS" and "CLOCK_SPAWN_POINTS", and the
/// traffic's under "TRAFFIC_SPAWN_POINTS".
void buildSpawnPoints();

/// The HUD, notices, tutorial and the race's menus, bound to race and set on its fields; the
/// vehicle package's on-screen driving buttons on the HUD, set on options; the HUD's camera
/// button bound to cameras.
void buildRaceInterface(GameManager& race, DrivingOptions& options, RaceCameraSwitch& cameras);
/// The HUD's map of the streets, with the car and the pickups still to take, fed from race.
void buildMinimap(GameObject hud, GameManager& race);
/// The drift panel and its banked and lost notices on the HUD, read from race.
void buildDriftFeedback(GameManager& race, GameObject hud);
/// The run's results on the game-over menu, which grows to hold them.
void buildRaceResults(GameManager& race, GameObject gameOverMenu);

}  // namespace cd::scenes::city

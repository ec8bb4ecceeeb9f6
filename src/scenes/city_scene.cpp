#include "controls/driving_options.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/vehicle.h"
#include "race/game_manager.h"
#include "scenes/city/city_parts.h"
#include "scenes/scene_builders.h"

namespace cd::scenes {

void buildCity() {
  const city::CityLook look = city::makeCityLook();
  city::buildGround(look);
  city::buildBuildings(look);
  city::buildProps(look);
  city::buildSpawnPoints();

  GameObject sun = GameObject::create("Sun");
  sun.setRotation(Quaternion::euler(50.0f, -30.0f, 0.0f));
  sun.addComponent<Light>();
  GameObject::create("SkidMarks").addComponent<SkidMarks>();
  // The race hands the car to the follow camera as it creates it.
  GameObject view = GameObject::create("MainCamera");
  view.setTag(Camera::mainTag);
  view.addComponent<Camera>();
  view.addComponent<VehicleCamera>();

  GameManager& race = GameObject::create("GameManager").addComponent<GameManager>();
  // Its start comes after the race manager's set-up, which makes the car.
  DrivingOptions& options = GameObject::create("DrivingOptions").addComponent<DrivingOptions>();
  city::buildRaceInterface(race, options);
}

}  // namespace cd::scenes

#include "controls/camera_smooth_look_at.h"
#include "controls/driving_options.h"
#include "controls/in_game_input_manager.h"
#include "controls/my_smooth_follow.h"
#include "controls/race_camera_switch.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/tyre_smoke.h"
#include "platform/vehicle.h"
#include "race/game_manager.h"
#include "race/ghosts.h"
#include "scenes/city/city_layout.h"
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
  // The plaza's paving is sand: wheels sliding on it raise dust, elsewhere they smoke.
  const city::Area plaza = city::plazaArea();
  GameObject::create("TyreSmoke")
      .addComponent<TyreSmoke>()
      .sand.push_back({plaza.minX, plaza.minZ, plaza.maxX, plaza.maxZ});
  // The race hands the car to the follow camera as it creates it.
  GameObject view = GameObject::create("MainCamera");
  view.setTag(Camera::mainTag);
  view.addComponent<Camera>();
  view.addComponent<VehicleCamera>();
  // The second view, which the switch finds the car for; it follows unseen until switched to.
  GameObject chase = GameObject::create("ChaseCamera");
  chase.addComponent<Camera>().enabled = false;
  MySmoothFollow& follow = chase.addComponent<MySmoothFollow>();
  follow.setDistance(8.0f);
  follow.setHeight(3.5f);
  follow.setRotationDamping(3.0f);
  follow.setHeightDamping(2.0f);
  chase.addComponent<CameraSmoothLookAt>().speed = 5.0f;
  RaceCameraSwitch& cameras = GameObject::create("RaceCameraSwitch").addComponent<RaceCameraSwitch>();
  cameras.followCamera = view;
  cameras.chaseCamera = chase;

  GameManager& race = GameObject::create("GameManager").addComponent<GameManager>();
  // Its start comes after the race manager's set-up, which makes the car.
  DrivingOptions& options = GameObject::create("DrivingOptions").addComponent<DrivingOptions>();
  city::buildRaceInterface(race, options, cameras);

  GameObject::create("InGameInputManager").addComponent<InGameInputManager>();
  GameObject ghosts = GameObject::create("Ghosts");
  ghosts.addComponent<GhostRecorder>();
  ghosts.addComponent<GhostRunner>();
}

}  // namespace cd::scenes

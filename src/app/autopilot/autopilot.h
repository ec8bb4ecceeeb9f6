#pragma once
// --autopilot: drives the player's car through its own controls, as a player would, by
// setting the driving axes and the handbrake key before each frame's physics. In a race it
// tours the city: it plans a way over the streets to the pickups it has not taken (clocks
// first when the clock is short), drives and slides it (StreetDriver), and circles in the open
// where nothing is worth the way (DriftPlanner). Outside a race, and in the plaza drive, it
// only slides where there is room. With no player's car in the scene (menus, the loader) it
// sets nothing.

#include <optional>
#include <vector>

#include "app/autopilot/drift_planner.h"
#include "app/autopilot/drive_tally.h"
#include "app/autopilot/route_planner.h"
#include "app/autopilot/sensing.h"
#include "app/autopilot/street_driver.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"

namespace cd {
class GameManager;
}

namespace cd::app {

enum class AutopilotDrive {
  City,  ///< through the streets to the pickups, sliding the corners
  Plaza  ///< round and round on the open ground it starts on
};

class Autopilot final : public engine::Subsystem {
 public:
  /// Takes part in the runtime's frames from now on.
  Autopilot(engine::Runtime& runtime, engine::InputState& input, AutopilotDrive drive = AutopilotDrive::City);
  ~Autopilot() override;
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  void beginFrame() override;
  void fixedStep(float dt) override;
  void endFrame() override;

  /// The race so far, as the "autopilot" event will state it.
  const DriveTally& tally() const { return tally_; }

 private:
  /// Hands the controls back as it found them, once the car is gone.
  void letGo();
  /// The way around the car, looked for again after physics steps (every step near a wall,
  /// every other one in the open) or once the car was moved between them: the rays see the
  /// physics world, which moves in its steps.
  const Clearance& clearance(VehicleController& car);
  /// The race the car is in, once found for it, with the tally brought up to date; nullptr
  /// outside a race.
  const GameManager* watchRace(VehicleController& car, const CarState& state, float dt);
  /// The controls of the city drive.
  std::optional<DrivingInput> tour(const GameManager& race, const CarState& state, const Clearance& around, float dt);
  /// The race's pickups, found once they are there; true when one was taken since the last look.
  bool watchPickups();
  void plan(const CarState& state, const GameManager& race);

  engine::Runtime& runtime_;
  engine::InputState& input_;
  AutopilotDrive drive_;
  CarFinder finder_;
  DriftPlanner planner_;
  bool driving_ = false;
  bool handbrake_ = false;
  Clearance clearance_;
  Ref<VehicleController> sensed_;  // the car clearance_ was sensed for, while it holds
  int stepsSinceSensed_ = 0;
  Vector3 sensedPosition_;
  Quaternion sensedRotation_;
  Vector3 sensedVelocity_;

  // The city drive, for the car it was set up for.
  Ref<VehicleController> touring_;
  Ref<GameManager> race_;
  RoutePlanner routes_{cityStreets()};
  StreetDriver driver_;
  DriftPlanner openPlanner_;  // with the car's own open slide
  Route route_;
  bool inOpen_ = false;  // circling on open ground, with the plaza drive's slides
  float sincePlan_ = 0.0f;
  bool clocksFirst_ = false;
  Vector2 lastPosition_;
  std::vector<GameObject> pickups_;  // spots_ says where each was and whether it is taken
  std::vector<PickupSpot> spots_;
  std::vector<float> missedAt_;  // race time each was driven past
  Ref<WallContacts> contacts_;
  DriveTally tally_;
  bool stated_ = false;
  bool pickupTaken_ = false;
  bool settling_ = false;     // the street drive was stopping a car put somewhere else, last frame
  bool turningBack_ = false;  // the way planned began behind a car at rest
  float raceClock_ = 0.0f;    // s of race time seen
};

}  // namespace cd::app

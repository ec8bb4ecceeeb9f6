#pragma once
// The autopilot's driving: cruise to drifting speed, kick the rear out where a slide has
// room, hold the slide on throttle and counter-steer, straighten when a wall comes near,
// brake for traffic crossing the way, back away when stuck, and go back to open ground.

#include <optional>

#include "app/autopilot/sensing.h"

namespace cd::app {

/// One frame's controls, as a player gives them.
struct DrivingInput {
  float vertical = 0.0f;    ///< "Vertical" axis: up is throttle, down brake (reverse at rest)
  float horizontal = 0.0f;  ///< "Horizontal" axis: steer, positive right
  bool handbrake = false;   ///< the Space key
};

/// Where a slide goes: round and round in the open, or a quarter turn round a corner.
enum class Slide { Open, Corner };

/// How a slide in the open is held.
struct OpenSlide {
  float speed = 9.5f;   ///< m/s the throttle holds: fast enough to pay, slow enough to stay in
  float angle = 38.0f;  ///< degrees of slip: both rear tyres pay
  /// s after which a slide ends where the way out is clear (at twice this in any case): a
  /// mistake late in a slide costs only this much.
  float longest = 6.0f;
  float yawRate = 1.2f;     ///< rad/s the slide turns at
  float radius = 10.0f;     ///< m the slide is reckoned to circle round, for the room it needs
  float angleGain = 0.04f;  ///< steering per degree the slip is off its angle
  float yawGain = 0.3f;     ///< steering per rad/s the turn is off its rate
};

class DriftPlanner {
 public:
  enum class Mode { Cruise, Kick, Hold, Straighten, Reverse };

  explicit DriftPlanner(const OpenSlide& slide = {}) : open_(slide) {}

  /// The controls for a frame of `dt` seconds.
  DrivingInput decide(const CarState& car, const Clearance& around, float dt);
  /// Forgets the slide or the backing up under way: the car was put somewhere else.
  void restart() {
    enter(Mode::Cruise);
    stuck_ = 0.0f;
  }
  Mode mode() const { return mode_; }
  /// Goes back toward `at` between slides from now on, rather than to where the last one began:
  /// the middle of open ground the car is to keep to.
  void keepNear(Vector2 at) {
    home_ = at;
    fixedHome_ = true;
  }

 private:
  DrivingInput cruise(const CarState& car, const Clearance& around);
  DrivingInput kick(const CarState& car, const Clearance& around);
  DrivingInput hold(const CarState& car, const Clearance& around);
  DrivingInput straighten(const CarState& car, const Clearance& around);
  DrivingInput reverse(const CarState& car, const Clearance& around);
  void enter(Mode mode);
  /// Degrees off the travel toward home, within a right angle; 0 at home or with none.
  float homeward(const CarState& car) const;

  OpenSlide open_;
  Mode mode_ = Mode::Cruise;
  float inMode_ = 0.0f;      // s in the current mode
  float sinceDrift_ = 0.0f;  // s since the last slide ended, so its points get banked
  float stuck_ = 0.0f;       // s pushing forward without moving
  float side_ = 1.0f;        // which way the slide turns: 1 right, -1 left
  Slide slide_ = Slide::Open;
  std::optional<Vector2> home_;  // where the last slide in the open began: room to go back to
  bool fixedHome_ = false;
  float turned_ = 0.0f;  // rad the nose has turned since the slide began, less its slip then
};

}  // namespace cd::app

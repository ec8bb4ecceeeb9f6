#pragma once
// The autopilot's drive along a planned way through the streets: on a street it keeps to
// its lane (the centre where a pickup lies ahead) at a speed it can turn from; into a corner
// it kicks the rear out and holds the slide round, steering the travel onto the next
// street's lane, then straightens; it brakes for traffic, steers off walls, and backs away
// when stuck.

#include <array>
#include <cstddef>

#include "app/autopilot/car_handling.h"
#include "app/autopilot/drift_planner.h"
#include "app/autopilot/sensing.h"
#include "app/autopilot/street_graph.h"

namespace cd::app {

/// The way to drive: points on the ground, each stretch between two with the lane to keep
/// (m right of the line between them). Through the last point it drives on.
struct StreetPath {
  static constexpr std::size_t capacity = StreetGraph::maxCrossings + 3;
  std::array<Vector2, capacity> points{};
  std::array<float, capacity> lanes{};   ///< of the stretch that starts at each point
  std::array<bool, capacity> corners{};  ///< a turn at the point may be slid: a crossing of streets
  std::size_t count = 0;

  void add(Vector2 p, float lane, bool corner = false) {
    if (count == capacity) return;
    points[count] = p;
    lanes[count] = lane;
    corners[count++] = corner;
  }
};

class StreetDriver {
 public:
  enum class Mode { Follow, Kick, Hold, Exit, Reverse, Settle };

  explicit StreetDriver(const CarHandling& handling = {}) : handling_(handling) {}

  /// Drives this way from now on, from its first stretch; a slide under way ends first.
  void follow(const StreetPath& path);
  /// The controls for a frame of `dt` seconds.
  DrivingInput decide(const CarState& car, const Clearance& around, float dt);
  /// Forgets the slide or the backing up under way and brakes to a stop before driving on:
  /// the car was put somewhere else, with the speed it had.
  void restart();

  /// Past the end of the way's last stretch.
  bool finished() const { return finished_; }
  /// Backed away from something since the way was given.
  bool gotStuck() const { return gotStuck_; }
  Mode mode() const { return mode_; }
  /// Degrees off the car's travel of the way on when it was last steered for, positive right.
  float wayBearing() const { return wayBearing_; }
  /// Slides held round corners so far.
  int cornersSlid() const { return cornersSlid_; }

 private:
  struct Stretch {
    Vector2 from, to, direction, right;
    float length = 0.0f;
    float lane = 0.0f;
    float along = 0.0f;  // m of the car along it
    float off = 0.0f;    // m of the car right of its line
  };

  Stretch stretch(std::size_t i, Vector2 position) const;
  DrivingInput drive(const CarState& car, const Clearance& around);
  DrivingInput kick(const CarState& car, const Clearance& around);
  DrivingInput hold(const CarState& car, const Clearance& around);
  DrivingInput exit(const CarState& car, const Clearance& around);
  DrivingInput reverse(const CarState& car, const Clearance& around);
  DrivingInput settle(const CarState& car, const Clearance& around);
  /// Steering toward the point `lookahead` metres on; past the stretch's end round onto the
  /// next one when `cutCorner`, as a turn on grip is driven.
  float pursue(const CarState& car, const Clearance& around, const Stretch& s, float lookahead, bool cutCorner);
  /// Backs up, to come free of what the car ran into.
  void backAway(const Clearance& around);
  void enter(Mode mode);

  CarHandling handling_;
  StreetPath path_;
  std::size_t stretch_ = 0;
  bool finished_ = false;
  bool gotStuck_ = false;
  Mode mode_ = Mode::Follow;
  float inMode_ = 0.0f;
  float stuck_ = 0.0f;
  float backSide_ = 1.0f;
  float pressedAt_ = -1.0f;  // s into backing up at which the brake went down; -1 before
  float releasedAt_ = 0.0f;  // s into backing up at which the pedals were let go last
  float wayBearing_ = 0.0f;  // degrees off the travel of the point pursued last
  float sinceReverse_ = 10.0f;
  int cornersSlid_ = 0;
  // The corner being slid: which way, and the lane on the street after it.
  float side_ = 1.0f;
  Vector2 exitPoint_;
  Vector2 exitDirection_;
  Vector2 toExitLine_;
};

}  // namespace cd::app

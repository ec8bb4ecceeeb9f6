#include "app/autopilot_decision.h"

#include <cmath>

namespace cd::app {

namespace {

constexpr float cruiseSpeed = 15.0f;   // m/s aimed for between slides
constexpr float kickSpeed = 12.0f;     // m/s from which a slide may start
constexpr float bankTime = 2.0f;       // s between slides: the race banks points after 1.7 s quiet
constexpr float slideAngle = 38.0f;    // degrees of slip a slide holds: both rear tyres pay
constexpr float longestSlide = 6.0f;   // s, so a mistake late in a slide costs only this much
constexpr float roomAhead = 25.0f;     // m clear ahead to start a slide
constexpr float roomToTurn = 18.0f;    // m clear on the side a slide turns toward
constexpr float wallAhead = 11.0f;     // m: a slide ends when a wall is this close ahead
constexpr float wallBeside = 7.0f;     // m: ... or this close on the side it swings toward
constexpr float stuckTime = 1.0f;      // s pushing without moving before backing away
constexpr float reverseTime = 1.6f;    // s backing away

float sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

/// The side with more room: 1 right, -1 left.
float roomierSide(const Clearance& around) {
  return around.nearest(12.0f, 90.0f) >= around.nearest(-90.0f, -12.0f) ? 1.0f : -1.0f;
}

/// Steer away from walls: each ray pushes the car from its side, harder the nearer the wall;
/// a wall straight ahead turns it toward the roomier side.
float avoidance(const Clearance& around) {
  float steer = 0.0f;
  for (std::size_t i = 0; i < clearanceFan.size(); ++i) {
    const float a = clearanceFan[i];
    if (a == 0.0f) continue;
    const float reach = std::fabs(a) <= 25.0f ? 25.0f : (std::fabs(a) <= 40.0f ? 16.0f : 8.0f);
    const float push = math::clamp01(1.0f - around.distance[i] / reach);
    steer -= sign(a) * push * 0.6f;
  }
  const float ahead = math::clamp01(1.0f - around.at(0.0f) / 25.0f);
  steer += roomierSide(around) * ahead * 1.5f;
  return math::clamp(steer, -1.0f, 1.0f);
}

}  // namespace

void DriftPlanner::enter(Mode mode) {
  if (mode_ == Mode::Hold || mode_ == Mode::Kick) sinceDrift_ = 0.0f;
  mode_ = mode;
  inMode_ = 0.0f;
}

DrivingInput DriftPlanner::decide(const CarState& car, const Clearance& around, float dt) {
  inMode_ += dt;
  sinceDrift_ += dt;
  DrivingInput in;
  switch (mode_) {
    case Mode::Cruise: in = cruise(car, around); break;
    case Mode::Kick: in = kick(car, around); break;
    case Mode::Hold: in = hold(car, around); break;
    case Mode::Straighten: in = straighten(car, around); break;
    case Mode::Reverse: in = reverse(car, around); break;
  }
  if (mode_ != Mode::Reverse && in.vertical > 0.2f && car.speed < 1.0f) {
    stuck_ += dt;
    if (stuck_ > stuckTime) {
      stuck_ = 0.0f;
      side_ = roomierSide(around);
      enter(Mode::Reverse);
    }
  } else {
    stuck_ = 0.0f;
  }
  return in;
}

DrivingInput DriftPlanner::cruise(const CarState& car, const Clearance& around) {
  const bool open = around.nearest(-12.0f, 12.0f) >= roomAhead;
  const float side = roomierSide(around);
  if (open && car.forwardSpeed >= kickSpeed && sinceDrift_ >= bankTime &&
      around.nearest(side > 0.0f ? 12.0f : -60.0f, side > 0.0f ? 60.0f : -12.0f) >= roomToTurn) {
    side_ = side;
    enter(Mode::Kick);
    return kick(car, around);
  }
  DrivingInput in;
  in.horizontal = avoidance(around);
  const float ahead = around.at(0.0f);
  // Slower the nearer the wall ahead, so a turn away fits.
  const float target = ahead < roomAhead ? cruiseSpeed * ahead / roomAhead : cruiseSpeed;
  in.vertical = math::clamp((target - car.forwardSpeed) * 0.3f + 0.3f, -1.0f, 1.0f);
  return in;
}

DrivingInput DriftPlanner::kick(const CarState& car, const Clearance& around) {
  if (std::fabs(car.slipAngle) > 0.3f * slideAngle || inMode_ > 0.7f) {
    enter(Mode::Hold);
    return hold(car, around);
  }
  return {.vertical = 0.4f, .horizontal = side_, .handbrake = true};
}

DrivingInput DriftPlanner::hold(const CarState& car, const Clearance& around) {
  const float target = -side_ * slideAngle;
  const bool wall = around.nearest(-12.0f, 12.0f) < wallAhead ||
                    around.nearest(side_ > 0.0f ? 12.0f : -90.0f, side_ > 0.0f ? 90.0f : -12.0f) < wallBeside;
  const bool died = inMode_ > 1.0f && std::fabs(car.slipAngle) < 8.0f;
  if (wall || died || inMode_ > longestSlide || car.speed < 6.0f || std::fabs(car.slipAngle) > 75.0f) {
    enter(Mode::Straighten);
    return straighten(car, around);
  }
  const float error = car.slipAngle - target;  // degrees; its sign says which way to steer
  DrivingInput in;
  in.horizontal = math::clamp(-side_ * 0.5f + error * 0.04f - 0.3f * (car.yawRate - side_ * 1.2f), -1.0f, 1.0f);
  // Too little slip: more throttle spins the rear out again; too much: ease off.
  in.vertical = math::clamp(0.7f + 0.03f * (slideAngle - std::fabs(car.slipAngle)) + 0.15f * (12.0f - car.speed),
                            0.3f, 1.0f);
  return in;
}

DrivingInput DriftPlanner::straighten(const CarState& car, const Clearance& around) {
  if (std::fabs(car.slipAngle) < 8.0f && std::fabs(car.yawRate) < 0.5f) {
    enter(Mode::Cruise);
    return cruise(car, around);
  }
  DrivingInput in;
  in.horizontal = math::clamp(car.slipAngle / 20.0f + avoidance(around), -1.0f, 1.0f);
  in.vertical = around.at(0.0f) < 6.0f && car.forwardSpeed > 4.0f ? -1.0f : 0.35f;
  return in;
}

DrivingInput DriftPlanner::reverse(const CarState& car, const Clearance& around) {
  if (inMode_ > reverseTime) {
    enter(Mode::Cruise);
    return cruise(car, around);
  }
  // Backing up with the wheels turned away from the room swings the nose toward it.
  return {.vertical = -1.0f, .horizontal = -side_, .handbrake = false};
}

}  // namespace cd::app

#include "app/autopilot/drift_planner.h"

#include <algorithm>
#include <cmath>

#include "app/autopilot/driving_aids.h"

namespace cd::app {

namespace {

constexpr float cruiseSpeed = 14.5f;   // m/s aimed for between slides
constexpr float kickSpeed = 13.5f;     // m/s from which a slide may start
constexpr float bankTime = 2.0f;       // s between slides: the race banks points after 1.7 s quiet
constexpr float longestSlide = 6.0f;   // s round a corner, so a mistake late in a slide costs only this much
constexpr float slideRadius = 10.0f;   // m: a held slide round a corner circles about this tight
constexpr float cornerYawRate = 1.2f;  // rad/s a slide round a corner turns at
constexpr float roomAhead = 25.0f;     // m clear ahead to start a slide
constexpr float kickLag = 5.0f;        // m a kicked car goes on before it circles
constexpr float cornerExit = 10.0f;    // m of the cross street a slide round a corner needs
constexpr float cornerTurn = 1.4f;     // rad the travel turns in a slide round a corner
constexpr float kickMargin = 4.5f;     // m clear of a slide's way to start it: the swinging tail
// m clear of the way round a corner, where a building's corner may stand behind a pavement
// whose posts the rays may not have met yet.
constexpr float cornerMargin = 6.5f;
constexpr float holdMargin = 4.5f;       // m: a slide ends when a wall comes this close to its way
constexpr float wallAhead = 11.0f;       // m: a slide round a corner ends when a wall is this close ahead
constexpr float exitRoom = 20.0f;        // m clear ahead for a slide in the open to end
constexpr float wallClose = 3.0f;        // m: ... and at once when its way comes this close to a wall
constexpr float brakeForTraffic = 2.0f;  // s: traffic this close in time brakes the car
constexpr float homeReach = 25.0f;       // m from where the last slide in the open began: home
constexpr float turnRoom = 4.5f;         // m ahead a slow car needs to turn away from a wall
constexpr float stuckTime = 1.0f;        // s pushing without moving before backing away
constexpr float reverseTime = 1.6f;      // s backing away
constexpr float releaseTime = 0.15f;     // s off the pedals before backing up
constexpr float roomBehind = 3.0f;       // m behind the centre to back up: the tail is 2 m back

/// The side with more room: 1 right, -1 left.
float roomierSide(const Clearance& around) {
  return around.nearest(12.0f, 90.0f) >= around.nearest(-90.0f, -12.0f) ? 1.0f : -1.0f;
}

/// Metres from `p` to the segment from `a` to `b`, in the plane (x, z).
float toSegment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab{b.x - a.x, b.y - a.y};
  const float length2 = ab.x * ab.x + ab.y * ab.y;
  const float t = length2 > 0.0f ? math::clamp01(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2) : 0.0f;
  return std::hypot(p.x - a.x - t * ab.x, p.y - a.y - t * ab.y);
}

/// Metres from `p` to the way a slide goes, in the frame of the travel (x toward the slide's
/// side, y ahead): straight on for `lag` metres, then round a circle of radius `r`: all of
/// it and everything inside for a slide in the open, a quarter and on out into the cross
/// street for one round a corner.
float toSlideWay(Vector2 p, Slide kind, float lag, float r) {
  const float straight = toSegment(p, {0.0f, 0.0f}, {0.0f, lag});
  const float fromCentre = std::hypot(p.x - r, p.y - lag);
  if (kind == Slide::Open) return std::min(straight, std::max(fromCentre - r, 0.0f));
  // The quarter's points lie left of the centre and ahead of it.
  const float arc = p.x <= r && p.y >= lag ? std::fabs(fromCentre - r)
                                           : std::min(std::hypot(p.x, p.y - lag), std::hypot(p.x - r, p.y - lag - r));
  const float out = toSegment(p, {r, lag + r}, {r + cornerExit, lag + r});
  return std::min({straight, arc, out});
}

/// Whether every wall the rays met stays `margin` clear of a slide's way toward `side`. A wall
/// may go on from where a ray met it to where the next ray passed by: the stretch between
/// counts too, so a corner between two rays is not missed.
bool wayClear(const Clearance& around, float side, Slide kind, float lag, float margin, float radius) {
  const auto ray = [side](std::size_t i) {
    const float a = clearanceFan[i] * side * math::deg2Rad;
    return Vector2{std::sin(a), std::cos(a)};
  };
  const std::size_t n = clearanceFan.size();
  for (std::size_t i = 0; i < n; ++i) {
    const float d = around.distance[i];
    if (d >= clearanceRange) continue;
    const Vector2 hit = ray(i) * d;
    if (toSlideWay(hit, kind, lag, radius) < margin) return false;
    const Vector2 facing{around.normal[i].x * side, around.normal[i].y};
    for (std::size_t j : {i - 1, i + 1}) {
      if (j >= n) continue;
      // Where the wall's line crosses the next ray, if that ray went on past it.
      const Vector2 r = ray(j);
      const float across = facing.x * r.x + facing.y * r.y;
      if (across > -0.05f) continue;
      const float reach = (facing.x * hit.x + facing.y * hit.y) / across;
      if (reach <= 0.0f || reach >= around.distance[j]) continue;
      const Vector2 end = r * reach;
      if (toSlideWay(end, kind, lag, radius) < margin || toSlideWay((hit + end) * 0.5f, kind, lag, radius) < margin)
        return false;
    }
  }
  return true;
}

}  // namespace

float DriftPlanner::homeward(const CarState& car) const {
  if (!home_) return 0.0f;
  const Vector2 to{home_->x - car.position.x, home_->y - car.position.y};
  if (std::hypot(to.x, to.y) < homeReach) return 0.0f;
  const Vector2 right{car.travel.y, -car.travel.x};
  const float bearing = std::atan2(to.x * right.x + to.y * right.y, to.x * car.travel.x + to.y * car.travel.y);
  return math::clamp(bearing * math::rad2Deg, -90.0f, 90.0f);
}

void DriftPlanner::enter(Mode mode) {
  if (mode_ == Mode::Hold || mode_ == Mode::Kick) sinceDrift_ = 0.0f;
  mode_ = mode;
  inMode_ = 0.0f;
}

DrivingInput DriftPlanner::decide(const CarState& car, const Clearance& around, float dt) {
  inMode_ += dt;
  sinceDrift_ += dt;
  turned_ += car.yawRate * dt;
  DrivingInput in;
  switch (mode_) {
    case Mode::Cruise: in = cruise(car, around); break;
    case Mode::Kick: in = kick(car, around); break;
    case Mode::Hold: in = hold(car, around); break;
    case Mode::Straighten: in = straighten(car, around); break;
    case Mode::Reverse: in = reverse(car, around); break;
  }
  // Traffic about to cross the way: brake (but not into reverse) unless in a slide, which
  // ends below.
  if ((mode_ == Mode::Cruise || mode_ == Mode::Straighten) && timeToMeet(around.movers) < brakeForTraffic) {
    in.vertical = car.forwardSpeed > 1.0f ? -1.0f : 0.0f;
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
  if (car.forwardSpeed >= kickSpeed && sinceDrift_ >= bankTime && timeToMeet(around.movers) > meetHorizon) {
    const float roomier = roomierSide(around);
    for (Slide kind : {Slide::Open, Slide::Corner}) {
      // Round a corner the way itself says how much room ahead it needs: a T junction will do.
      if (kind == Slide::Open && around.nearest(-12.0f, 12.0f) < roomAhead) continue;
      for (float side : {roomier, -roomier}) {
        if (!wayClear(around, side, kind, kickLag, kind == Slide::Open ? kickMargin : cornerMargin,
                      kind == Slide::Open ? open_.radius : slideRadius)) {
          continue;
        }
        side_ = side;
        slide_ = kind;
        turned_ = car.slipAngle * math::deg2Rad;
        enter(Mode::Kick);
        return kick(car, around);
      }
    }
  }
  if (sliding(car)) {
    enter(Mode::Straighten);
    return straighten(car, around);
  }
  // Too near a wall to turn away from it: back off first, if there is room behind.
  if (car.forwardSpeed < 3.0f && around.nearest(-25.0f, 25.0f) < turnRoom && around.behind >= roomBehind) {
    side_ = roomierSide(around);
    enter(Mode::Reverse);
    return reverse(car, around);
  }
  DrivingInput in;
  in.horizontal = math::clamp(avoidance(around, car.speed, homeward(car)) + alongTravel(car), -1.0f, 1.0f);
  const float target = std::min(cruiseSpeed, safeSpeed(around.nearest(-12.0f, 12.0f)));
  // Firm on the brake, gentle on the throttle: a wall does not wait.
  const float over = car.forwardSpeed - target;
  in.vertical = math::clamp(0.3f - over * (over > 0.0f ? 0.8f : 0.3f), -1.0f, 1.0f);
  // At rest the brake backs up: that is the reverse mode's to do.
  if (car.forwardSpeed < 1.0f) in.vertical = std::max(in.vertical, 0.0f);
  return in;
}

DrivingInput DriftPlanner::kick(const CarState& car, const Clearance& around) {
  if (std::fabs(car.slipAngle) > 0.3f * open_.angle || inMode_ > 0.7f) {
    if (slide_ == Slide::Open && !fixedHome_) home_ = car.position;
    enter(Mode::Hold);
    return hold(car, around);
  }
  return {.vertical = 0.4f, .horizontal = side_, .handbrake = true};
}

DrivingInput DriftPlanner::hold(const CarState& car, const Clearance& around) {
  const float target = -side_ * open_.angle;
  const float ahead = around.nearest(-12.0f, 12.0f);
  const bool lost =
      (inMode_ > 1.0f && std::fabs(car.slipAngle) < 8.0f) || car.speed < 6.0f || std::fabs(car.slipAngle) > 75.0f;
  bool over = false;
  if (slide_ == Slide::Corner) {
    // Round a corner the circle runs into the buildings by design: only the way ahead counts.
    // The way of travel has to come round, not just the nose: the slip angle is the difference.
    const float travelTurned = turned_ + car.slipAngle * math::deg2Rad;
    over = ahead < wallAhead || side_ * travelTurned > cornerTurn || inMode_ > longestSlide;
  } else {
    // Leaving the circle sends the car along its tangent: it waits for one that is clear, going
    // round meanwhile, unless a wall is at the door.
    const bool leaving =
        inMode_ > open_.longest || !wayClear(around, side_, Slide::Open, 0.0f, holdMargin, open_.radius);
    const bool cornered = !wayClear(around, side_, Slide::Open, 0.0f, wallClose, open_.radius);
    over = (leaving && ahead >= exitRoom) || cornered || inMode_ > 2.0f * open_.longest;
  }
  if (lost || over || timeToMeet(around.movers) < brakeForTraffic) {
    enter(Mode::Straighten);
    return straighten(car, around);
  }
  const float error = car.slipAngle - target;  // degrees; its sign says which way to steer
  DrivingInput in;
  // A little into the slide at the aim: what the input leaves free trails along the slide,
  // which is counter-steer enough.
  const bool open = slide_ == Slide::Open;
  const float yawRate = open ? open_.yawRate : cornerYawRate;
  const float angleGain = open ? open_.angleGain : OpenSlide{}.angleGain;
  const float yawGain = open ? open_.yawGain : OpenSlide{}.yawGain;
  in.horizontal =
      math::clamp(side_ * 0.15f + error * angleGain - yawGain * (car.yawRate - side_ * yawRate), -1.0f, 1.0f);
  // Off the throttle the engine brakes the rear, whose grip goes and the car spins; so the
  // throttle holds the speed and the steering the angle.
  in.vertical = math::clamp(0.85f + 0.15f * (open_.speed - car.speed), 0.6f, 1.0f);
  return in;
}

DrivingInput DriftPlanner::straighten(const CarState& car, const Clearance& around) {
  if (std::fabs(car.slipAngle) < 10.0f || !sliding(car)) {
    enter(Mode::Cruise);
    return cruise(car, around);
  }
  // Deep in the slide only steering along the travel catches it, on the throttle that kept
  // it; but a wall ahead comes first.
  const bool deep = std::fabs(car.slipAngle) > 20.0f;
  const bool wall = car.speed > safeSpeed(around.nearest(-12.0f, 12.0f));
  DrivingInput in;
  const float away = deep && !wall ? 0.0f : avoidance(around, car.speed, homeward(car));
  in.horizontal = math::clamp(alongTravel(car) + away, -1.0f, 1.0f);
  in.vertical = wall ? -1.0f : (deep ? 0.8f : 0.5f);
  return in;
}

DrivingInput DriftPlanner::reverse(const CarState& car, const Clearance& around) {
  if (inMode_ > reverseTime || around.behind < roomBehind) {
    enter(Mode::Cruise);
    return cruise(car, around);
  }
  // The gearbox goes into reverse only for a brake pressed at rest: one held since the car was
  // moving is let go first. Backing up with the wheels turned away from the room swings the
  // nose toward it.
  return {.vertical = inMode_ < releaseTime ? 0.0f : -1.0f, .horizontal = -side_, .handbrake = false};
}

}  // namespace cd::app

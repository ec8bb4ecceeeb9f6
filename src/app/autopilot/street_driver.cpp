#include "app/autopilot/street_driver.h"

#include <algorithm>
#include <cmath>

#include "app/autopilot/driving_aids.h"

namespace cd::app {

namespace {

constexpr float kickLag = 4.0f;      // m a kicked car goes on before its travel turns
constexpr float braking = 6.0f;      // m/s² the car slows at on the way into a corner
constexpr float pickupLine = 40.0f;  // m before the way's end the car lines up with it
constexpr float offLine = 1.5f;      // m off that line at which the car slows to close in
constexpr float gentleBend = 15.0f;  // degrees of turn taken at full speed
constexpr float cornerAngle = 45.0f;
constexpr float sharpBend =
    90.0f;  // degrees of turn taken on grip at the car's slowest  // degrees of turn from which a corner is slid
constexpr float overSwing = 12.0f;          // degrees of slip past the slide's angle that are too many
constexpr float overSwingThrottle = 0.45f;  // throttle then
constexpr float exitAngle = 18.0f;          // degrees off the next street at which a slide straightens
constexpr float wallInSlide = 7.0f;         // m: a wall this close ahead ends a slide
constexpr float nearWall = 12.0f;           // m: a wall this close ahead is steered round
constexpr float passedBy = 2.0f;            // m past a stretch's end before the next one is driven
constexpr float pastEnd = 30.0f;            // m the way goes on past its last point
constexpr float stuckTime = 1.0f;           // s pushing without moving before backing away
constexpr float reverseTime = 2.5f;         // s backing away, half a second of it to go into reverse
constexpr float roomBehind = 3.0f;          // m behind the centre to back up
// s after backing up before the car counts as stuck again: the gearbox first goes back to
// a forward gear at rest.
constexpr float gearChange = 1.5f;
constexpr float turnRoundAngle = 120.0f;  // degrees between the travel and a way behind it
constexpr float turnRoundSpeed = 9.0f;    // m/s of a turn round on the handbrake
constexpr float turnRoundKick = 7.0f;     // m/s from which a turn round is made on the handbrake, not on full lock
constexpr float releaseTime = 0.15f;      // s off the pedals before backing up, at least
constexpr float standStill = 0.3f;        // m/s: slower, the car stands and reverse can engage
constexpr float rollOut = 1.0f;           // s off the pedals at most before backing up
constexpr float pressAgain = 1.0f;        // s of brake without going back before it is pressed again
constexpr float givenUp = 6.0f;           // s at most trying to back away
constexpr float backingSpeed = 3.0f;      // m/s backing away at most
constexpr float settled = 1.0f;           // m/s: slower, a car put somewhere else drives on
constexpr float settleTime = 3.0f;        // s at most it brakes first
constexpr float exitLead = 0.2f;          // s of the turn rate a slide straightens ahead of the street
constexpr float brakeForTraffic = 2.0f;   // s: traffic this close in time brakes the car

/// Unit direction of `v`; ahead along z when it has none.
Vector2 unit(Vector2 v) {
  const Vector2 n = v.normalized();
  return n == Vector2{} ? Vector2{0.0f, 1.0f} : n;
}
/// Degrees from `from` to `to`, positive to the right, as seen from above.
float bearing(Vector2 from, Vector2 to) {
  const Vector2 right{from.y, -from.x};
  return std::atan2(Vector2::dot(to, right), Vector2::dot(to, from)) * math::rad2Deg;
}

}  // namespace

void StreetDriver::follow(const StreetPath& path) {
  path_ = path;
  stretch_ = 0;
  finished_ = path.count < 2;
  gotStuck_ = false;
}

void StreetDriver::backAway(const Clearance& around) {
  gotStuck_ = true;
  // Backing up with the wheels turned away swings the nose toward the way on, when it is well
  // off to a side; else toward the room.
  const float roomier = around.nearest(12.0f, 90.0f) >= around.nearest(-90.0f, -12.0f) ? 1.0f : -1.0f;
  backSide_ = std::fabs(wayBearing_) > 30.0f ? (wayBearing_ > 0.0f ? 1.0f : -1.0f) : roomier;
  enter(Mode::Reverse);
}

void StreetDriver::restart() {
  enter(Mode::Settle);
  stuck_ = 0.0f;
}

void StreetDriver::enter(Mode mode) {
  mode_ = mode;
  inMode_ = 0.0f;
  pressedAt_ = -1.0f;
  releasedAt_ = 0.0f;
}

StreetDriver::Stretch StreetDriver::stretch(std::size_t i, Vector2 position) const {
  Stretch s;
  s.from = path_.points[i];
  s.to = path_.points[i + 1];
  s.length = (s.to - s.from).magnitude();
  s.direction = unit(s.to - s.from);
  s.right = {s.direction.y, -s.direction.x};
  s.lane = path_.lanes[i];
  s.along = Vector2::dot(position - s.from, s.direction);
  s.off = Vector2::dot(position - s.from, s.right);
  return s;
}

DrivingInput StreetDriver::decide(const CarState& car, const Clearance& around, float dt) {
  inMode_ += dt;
  DrivingInput in;
  switch (mode_) {
    case Mode::Follow: in = drive(car, around); break;
    case Mode::Kick: in = kick(car, around); break;
    case Mode::Hold: in = hold(car, around); break;
    case Mode::Exit: in = exit(car, around); break;
    case Mode::Reverse: in = reverse(car, around); break;
    case Mode::Settle: in = settle(car, around); break;
  }
  sinceReverse_ += dt;
  if (mode_ != Mode::Reverse && in.vertical > 0.2f && car.speed < 1.0f && sinceReverse_ > gearChange) {
    stuck_ += dt;
    if (stuck_ > stuckTime) {
      stuck_ = 0.0f;
      backAway(around);
    }
  } else {
    stuck_ = 0.0f;
  }
  return in;
}

float StreetDriver::pursue(const CarState& car, const Clearance& around, const Stretch& s, float lookahead,
                           bool cutCorner) {
  const bool last = stretch_ + 2 >= path_.count;
  const float reach = std::min(s.along + lookahead, s.length + (last ? pastEnd : 0.0f));
  Vector2 target = s.from + s.direction * std::max(reach, s.along + 2.0f) + s.right * s.lane;
  if (cutCorner && !last && s.along + lookahead > s.length) {
    const Stretch next = stretch(stretch_ + 1, car.position);
    target = next.from + next.direction * (s.along + lookahead - s.length) + next.right * next.lane;
  }
  const float toTarget = bearing(car.travel, target - car.position);
  wayBearing_ = toTarget;
  float steer = math::clamp(toTarget / 30.0f, -1.0f, 1.0f) * math::clamp(8.0f / std::max(car.speed, 0.1f), 0.4f, 1.0f);
  if (around.nearest(-25.0f, 25.0f) < nearWall) steer = avoidance(around, car.speed, toTarget);
  return math::clamp(steer + alongTravel(car), -1.0f, 1.0f);
}

DrivingInput StreetDriver::drive(const CarState& car, const Clearance& around) {
  if (finished_ || path_.count < 2) {
    // Nowhere to go: roll to a stop off the walls.
    return {.vertical = car.forwardSpeed > 1.0f ? -0.5f : 0.0f, .horizontal = alongTravel(car)};
  }
  Stretch s = stretch(stretch_, car.position);
  const bool hasNext = stretch_ + 2 < path_.count;
  // A stretch behind the car is done with; on open ground the next point may come before
  // the car is level with it.
  while (s.along > s.length - (hasNext ? passedBy : -pastEnd) && stretch_ + 2 < path_.count) {
    ++stretch_;
    s = stretch(stretch_, car.position);
  }
  if (stretch_ + 2 >= path_.count && s.along > s.length) finished_ = true;

  float target = handling_.cruiseSpeed;
  const float remaining = s.length - s.along;
  bool onGrip = false;  // the turn ahead is driven round, not slid
  if (stretch_ + 2 < path_.count) {
    const Stretch next = stretch(stretch_ + 1, car.position);
    const float turnAngle = bearing(s.direction, next.direction);
    const float side = turnAngle > 0.0f ? 1.0f : -1.0f;
    if (std::fabs(turnAngle) >= cornerAngle && path_.corners[stretch_ + 1]) {
      // Where the slide must start so that its turn ends on the next street's lane.
      const float kickAt = kickLag + handling_.slideRadius + side * next.lane;
      const float toKick = remaining - kickAt;
      target = std::min(
          target, std::sqrt(handling_.cornerSpeed * handling_.cornerSpeed + 2.0f * braking * std::max(toKick, 0.0f)));
      const bool clearOfTraffic = timeToMeet(around.movers) > meetHorizon;
      if (toKick <= 0.0f && toKick > -6.0f && car.forwardSpeed > 0.75f * handling_.cornerSpeed && clearOfTraffic) {
        side_ = side;
        exitDirection_ = next.direction;
        exitPoint_ = next.from + next.right * next.lane;
        // The exit line's normal toward it from where the car is.
        toExitLine_ = next.right * (Vector2::dot(exitPoint_ - car.position, next.right) >= 0.0f ? 1.0f : -1.0f);
        ++stretch_;
        enter(Mode::Kick);
        return kick(car, around);
      }
      if (toKick <= -6.0f) {
        // Too late to slide it: round on grip.
        target = std::min(target, handling_.gripTurnSpeed);
        onGrip = true;
        if (remaining < 6.0f) ++stretch_;
      }
    } else {
      // A bend on grip, slower the sharper.
      const float sharp = math::clamp01((std::fabs(turnAngle) - gentleBend) / (sharpBend - gentleBend));
      const float bend = handling_.cruiseSpeed + (handling_.gripTurnSpeed - handling_.cruiseSpeed) * sharp;
      target = std::min(target, std::sqrt(bend * bend + 2.0f * braking * std::max(remaining - 5.0f, 0.0f)));
      onGrip = std::fabs(turnAngle) >= cornerAngle;
      if (remaining < 4.0f) ++stretch_;
    }
  }
  // Still turning onto the stretch: no faster than a turn on grip until it points along it.
  const float offWay = std::fabs(bearing(car.travel, s.direction));
  if (offWay > gentleBend && offWay <= turnRoundAngle) target = std::min(target, handling_.gripTurnSpeed);
  // The way goes back behind the car: slowed down, round on the handbrake toward the roomier side;
  // a slow car goes round on full lock instead.
  const bool behind = offWay > turnRoundAngle;
  if (behind && car.forwardSpeed > turnRoundSpeed + 1.0f) {
    return {.vertical = -1.0f, .horizontal = alongTravel(car)};
  }
  if (behind && car.forwardSpeed > turnRoundKick && timeToMeet(around.movers) > meetHorizon) {
    side_ = around.nearest(12.0f, 90.0f) >= around.nearest(-90.0f, -12.0f) ? 1.0f : -1.0f;
    exitDirection_ = s.direction;
    exitPoint_ = s.from + s.right * s.lane;
    toExitLine_ = s.right * (Vector2::dot(exitPoint_ - car.position, s.right) >= 0.0f ? 1.0f : -1.0f);
    enter(Mode::Kick);
    return kick(car, around);
  }
  DrivingInput in;
  // Onto a pickup's line the car closes in sooner: the pickups are narrow.
  const bool onto = stretch_ + 2 >= path_.count && s.lane == 0.0f && s.length - s.along < pickupLine;
  const float lookahead =
      onto ? math::clamp(0.4f * car.speed + 3.0f, 5.0f, 10.0f) : math::clamp(0.7f * car.speed + 4.0f, 6.0f, 18.0f);
  if (onto && std::fabs(s.off) > offLine) target = std::min(target, handling_.cornerSpeed);
  in.horizontal = pursue(car, around, s, lookahead, onGrip);
  target = std::min(target, safeSpeed(around.nearest(-12.0f, 12.0f)));
  const float over = car.forwardSpeed - target;
  in.vertical = math::clamp(0.5f - over * (over > 0.0f ? 0.8f : 0.3f), -1.0f, 1.0f);
  if (timeToMeet(around.movers) < brakeForTraffic) in.vertical = car.forwardSpeed > 1.0f ? -1.0f : 0.0f;
  if (car.forwardSpeed < 1.0f) in.vertical = std::max(in.vertical, 0.0f);
  if (car.forwardSpeed < 3.0f && car.forwardSpeed > -0.5f && sinceReverse_ > gearChange &&
      around.nearest(-25.0f, 25.0f) < 4.5f && around.behind >= roomBehind) {
    backAway(around);
    return reverse(car, around);
  }
  return in;
}

DrivingInput StreetDriver::kick(const CarState& car, const Clearance& around) {
  if (std::fabs(car.slipAngle) > 0.3f * handling_.slideAngle || inMode_ > handling_.kickTime) {
    enter(Mode::Hold);
    return hold(car, around);
  }
  return {.vertical = handling_.kickThrottle, .horizontal = side_, .handbrake = true};
}

DrivingInput StreetDriver::hold(const CarState& car, const Clearance& around) {
  const float left = side_ * bearing(car.travel, exitDirection_);  // degrees still to turn
  const bool lost =
      (inMode_ > 0.8f && std::fabs(car.slipAngle) < 8.0f) || car.speed < 5.0f || std::fabs(car.slipAngle) > 75.0f;
  const bool wall = around.nearest(-12.0f, 12.0f) < wallInSlide;
  const float lead = std::fabs(car.yawRate) * math::rad2Deg * exitLead;
  if (left < exitAngle + lead || lost || wall || inMode_ > 4.0f || timeToMeet(around.movers) < brakeForTraffic) {
    if (!lost) ++cornersSlid_;
    enter(Mode::Exit);
    return exit(car, around);
  }
  // The circle that turns the travel onto the exit line: its radius sets the turn rate.
  // Past the line already, the tightest turn.
  const float distance = std::max(Vector2::dot(exitPoint_ - car.position, toExitLine_), 0.0f);
  const float radius = distance / std::max(1.0f - std::cos(left * math::deg2Rad), 0.05f);
  const float yawTarget = side_ * math::clamp(car.speed / std::max(radius, 1.0f), 0.8f, 1.5f);
  const float error = car.slipAngle + side_ * handling_.slideAngle;
  DrivingInput in;
  in.horizontal = math::clamp(side_ * 0.15f + error * 0.04f - 0.3f * (car.yawRate - yawTarget), -1.0f, 1.0f);
  in.vertical = math::clamp(0.85f + 0.15f * (handling_.slideSpeed - car.speed), 0.6f, 1.0f) * handling_.slideThrottle;
  // Swinging round past the angle: less drive at the rear lets it grip again.
  if (std::fabs(car.slipAngle) > handling_.slideAngle + overSwing) in.vertical = overSwingThrottle;
  return in;
}

DrivingInput StreetDriver::exit(const CarState& car, const Clearance& around) {
  if (std::fabs(car.slipAngle) < 10.0f || !sliding(car) || inMode_ > 1.5f) {
    // The way on is driven from the next frame: a slide that ends at once must not start again in this one.
    enter(Mode::Follow);
    return {.vertical = 0.5f, .horizontal = alongTravel(car)};
  }
  const bool wall = car.speed > safeSpeed(around.nearest(-12.0f, 12.0f));
  return {.vertical = wall ? -1.0f : 0.7f, .horizontal = alongTravel(car)};
}

DrivingInput StreetDriver::settle(const CarState& car, const Clearance& around) {
  // Put down with its old speed in a new heading, the car slides: it stops first, and turns
  // toward its way from rest rather than on the handbrake.
  if (car.speed < settled || inMode_ > settleTime) {
    enter(Mode::Follow);
    return drive(car, around);
  }
  // Sideways the tyres stop it best rolling: a locked wheel holds nothing across.
  const float brake = car.forwardSpeed > settled ? -1.0f : (car.forwardSpeed < -settled ? 1.0f : 0.0f);
  return {.vertical = brake, .horizontal = alongTravel(car)};
}

DrivingInput StreetDriver::reverse(const CarState& car, const Clearance& around) {
  // The gearbox goes into reverse only for a brake pressed at rest: one held since the car was
  // moving is let go first, until the car stands. A press that still found it rolling brings
  // no reverse: it is let go and made again.
  const bool standing = std::fabs(car.forwardSpeed) < standStill;
  if (pressedAt_ >= 0.0f && inMode_ - pressedAt_ > pressAgain && standing) {
    pressedAt_ = -1.0f;
    releasedAt_ = inMode_;
  }
  if (pressedAt_ < 0.0f && inMode_ - releasedAt_ >= releaseTime && (standing || inMode_ - releasedAt_ > rollOut)) {
    pressedAt_ = inMode_;
  }
  const bool done = pressedAt_ >= 0.0f && inMode_ - pressedAt_ > reverseTime;
  if (done || inMode_ > givenUp || around.behind < roomBehind) {
    sinceReverse_ = 0.0f;
    enter(Mode::Follow);
    return {.vertical = 0.0f, .horizontal = 0.0f};
  }
  if (pressedAt_ < 0.0f) return {.vertical = 0.0f, .horizontal = -backSide_};
  // Slowly: what lies behind is seen straight back only.
  return {.vertical = car.forwardSpeed > -backingSpeed ? -1.0f : 0.0f, .horizontal = -backSide_};
}

}  // namespace cd::app

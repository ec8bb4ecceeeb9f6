/*
 * Turns the driver's steer into a wheel angle in two stages: the input is rate-limited first, then
 * scaled by a lock that depends on speed and direction of travel. Only the smoothed input carries
 * over between steps.
 */
#include "engine/vehicle/steering.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace cd::engine::vehicle {

// With 30 degrees at rest and 10 at 40 m/s, k is 0.05, so 20 m/s gives 30 / 2 = 15.
float speedLock(const SteeringSettings& s, float speed) {
  // Falling as 1 / (1 + k v): the lock the grip can use shrinks about as fast.
  const float k = (s.lockAtRest / s.lockAtSpeed - 1.0f) / s.lockSpeed;
  return std::max(s.lockAtRest / (1.0f + k * std::fabs(speed)), s.lockAtSpeed);
}

float smoothSteering(const SteeringSettings& s, float current, float target, float dt) {
  target = math::clamp(target, -1.0f, 1.0f);
  float budget = dt;
  // Toward centre first, at the return rate, as far as centre at most.
  const bool towardCentre = (current > 0.0f && target < current) || (current < 0.0f && target > current);
  if (towardCentre) {
    const float stop = (current > 0.0f) ? std::max(target, 0.0f) : std::min(target, 0.0f);
    const float step = s.returnRate * budget;
    if (std::fabs(stop - current) > step) return current + (stop > current ? step : -step);
    // Time left after reaching centre goes on at the steer rate. From 0.2 toward -1 in 0.1 s, with
    // rates 4 and 2: 0.05 s to centre, then on to -0.1.
    budget -= std::fabs(stop - current) / s.returnRate;
    current = stop;
  }
  const float step = s.steerRate * budget;
  if (std::fabs(target - current) <= step) return target;
  return current + (target > current ? step : -step);
}

float steeringLock(const SteeringSettings& s, float speed, float travelAngle, float direction) {
  const float lock = speedLock(s, speed);
  if (direction * travelAngle <= 0.0f) return lock;
  return std::max(lock, std::min(std::fabs(travelAngle) + s.counterSteerMargin, s.counterSteerLock));
}

float wheelAngle(const SteeringSettings& s, float input, float speed, float travelAngle, float yawRate) {
  const float slide = travelAngle * yawRate < 0.0f ? travelAngle : 0.0f;
  const float trail = math::clamp(slide, -s.counterSteerLock, s.counterSteerLock);
  // The two shares add up to one, so full input leaves no self-aligning.
  return input * steeringLock(s, speed, travelAngle, input) + (1.0f - std::fabs(input)) * s.selfAlign * trail;
}

float Steering::update(float dt, float target, float speed, float travelAngle, float yawRate) {
  input_ = smoothSteering(settings_, input_, target, dt);
  angle_ = wheelAngle(settings_, input_, speed, travelAngle, yawRate);
  return angle_;
}

}  // namespace cd::engine::vehicle

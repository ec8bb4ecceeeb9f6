#include "app/autopilot/car_handling.h"

#include <algorithm>
#include <iterator>

namespace cd::app {

namespace {
/// What was measured for one car on the city drive's races.
struct SetUp {
  OpenSlide open;
  float slideThrottle;
  float cornerSpeed;
  float slideAngle;
};

constexpr OpenSlide circle(float speed, float angle, float yawRate, float angleGain, float yawGain) {
  return {speed, angle, 15.0f, yawRate, speed / yawRate, angleGain, yawGain};
}

// Car by car, from the start to game over: round the plaza, the speed, slip and turn rate that
// pay most without the slide running wide, held on a soft hand for the angle where the car
// swings wide on a firm one; round a corner, the speed in, the slip held and the throttle
// held with (the most powerful cars swing round past the slip on all of it).
constexpr SetUp setUps[] = {
    {circle(14.0f, 44.0f, 0.9f, 0.03f, 0.3f), 1.0f, 11.0f, 40.0f},
    {circle(14.0f, 46.0f, 0.8f, 0.01f, 0.45f), 1.0f, 11.0f, 32.0f},
    {circle(12.0f, 40.0f, 0.8f, 0.01f, 0.15f), 0.5f, 10.0f, 44.0f},
    {circle(14.0f, 44.0f, 0.8f, 0.01f, 0.2f), 0.7f, 11.0f, 32.0f},
    {circle(14.0f, 40.0f, 1.1f, 0.01f, 0.45f), 0.8f, 14.0f, 40.0f},
    {circle(14.0f, 42.0f, 1.1f, 0.01f, 0.45f), 1.0f, 14.0f, 36.0f},
};
}  // namespace

CarHandling CarHandling::of(int carNumber, const VehicleTuning& tuning) {
  CarHandling h;
  // The rear's grip against the weight it has to swing, and the engine's pull to keep it out.
  const float grip = tuning.rearGrip;
  const float pull = tuning.peakTorque / tuning.mass;  // N m per kg: 0.23 for the weakest car, 0.46 the strongest
  h.kickTime = math::clamp(0.25f + (grip - 1.05f) * 1.2f, 0.25f, 0.6f);
  h.kickThrottle = math::clamp(0.6f - pull, 0.1f, 0.4f);
  h.slideAngle = math::clamp(40.0f - (grip - 1.05f) * 20.0f, 32.0f, 40.0f);
  h.cornerSpeed = math::clamp(12.5f + (grip - 1.05f) * 8.0f, 12.5f, 15.0f);
  if (carNumber >= 0 && carNumber < static_cast<int>(std::size(setUps))) {
    const SetUp& measured = setUps[static_cast<std::size_t>(carNumber)];
    h.open = measured.open;
    h.slideThrottle = measured.slideThrottle;
    h.cornerSpeed = measured.cornerSpeed;
    h.slideAngle = measured.slideAngle;
  }
  return h;
}

}  // namespace cd::app

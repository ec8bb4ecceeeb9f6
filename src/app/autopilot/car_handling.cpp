#include "app/autopilot/car_handling.h"

#include <algorithm>
#include <iterator>

namespace cd::app {

namespace {
// Measured round the start plaza, car by car: the speed and slip that pay most without the
// slide running wide. Grippy cars hold a wider angle slower; the heavy pickup a narrow one fast.
constexpr OpenSlide openSlides[] = {{12.5f, 38.0f, 15.0f}, {13.0f, 42.0f, 15.0f}, {13.0f, 34.0f, 15.0f},
                                    {12.5f, 42.0f, 15.0f}, {10.5f, 42.0f, 15.0f}, {12.0f, 42.0f, 15.0f}};
// Measured on the city drive's corners, likewise.
constexpr float slideThrottles[] = {1.0f, 0.8f, 1.0f, 0.65f, 1.0f, 1.0f};
}  // namespace

CarHandling CarHandling::of(int carNumber, const VehicleTuning& tuning) {
  CarHandling h;
  if (carNumber >= 0 && carNumber < static_cast<int>(std::size(openSlides))) {
    h.open = openSlides[static_cast<std::size_t>(carNumber)];
    h.slideThrottle = slideThrottles[static_cast<std::size_t>(carNumber)];
  }
  // The rear's grip against the weight it has to swing, and the engine's pull to keep it out.
  const float grip = tuning.rearGrip;
  const float pull = tuning.peakTorque / tuning.mass;  // N m per kg: 0.23 for the weakest car, 0.46 the strongest
  h.kickTime = math::clamp(0.25f + (grip - 1.05f) * 1.2f, 0.25f, 0.6f);
  h.kickThrottle = math::clamp(0.6f - pull, 0.1f, 0.4f);
  h.slideAngle = math::clamp(40.0f - (grip - 1.05f) * 20.0f, 32.0f, 40.0f);
  h.cornerSpeed = math::clamp(12.5f + (grip - 1.05f) * 8.0f, 12.5f, 15.0f);
  return h;
}

}  // namespace cd::app

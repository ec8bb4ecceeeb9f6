#pragma once
// The slips the game reads each physics step (skid marks, smoke, tyre sound, drift score):
// unitless, never negative, 0 for a wheel off the ground.

namespace cd::engine::vehicle {

/// From this slip on a wheel counts as slipping.
inline constexpr float slipStartThreshold = 0.25f;

/// |lateral speed| / max(contact patch speed, 1 m/s): the sine of the slip angle, so 0.5 is
/// a 30 degree slide.
float sidewaysSlip(float forwardSpeed, float lateralSpeed);

/// |tread speed - forward speed| / max(|forward speed|, 1 m/s).
float forwardSlip(float forwardSpeed, float surfaceSpeed);

}  // namespace cd::engine::vehicle

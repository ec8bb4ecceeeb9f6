/*
 * Turns the car's motion and the pending score into the numbers and strings of the drift display,
 * keeping no state between calls. Both coin texts take their number from coinsFor, so the payout
 * offered and the payout announced follow one rule.
 */
#include "race/drift_reading.h"

#include <algorithm>
#include <cmath>

namespace cd::drift {

namespace {

constexpr double degreesPerRadian = 57.29577951308232;

std::string coinWord(std::int32_t coins) { return "+" + std::to_string(coins) + (coins == 1 ? " COIN" : " COINS"); }

}  // namespace

// Heading (1, 0, 0) with velocity (1, 0, 1) has a cosine of 0.707, which gives 45.
std::int32_t slideAngle(Vector3 heading, Vector3 velocity) {
  // Only the ground plane counts: a car cresting a ramp is not sliding.
  const double hx = heading.x, hz = heading.z, vx = velocity.x, vz = velocity.z;
  const double headingLength = std::hypot(hx, hz);
  const double speed = std::hypot(vx, vz);
  if (speed < standingSpeed || headingLength < 1e-6) return 0;
  // Rounding can push the quotient just past 1, where acos would return NaN.
  const double cosine = std::clamp((hx * vx + hz * vz) / (headingLength * speed), -1.0, 1.0);
  return static_cast<std::int32_t>(std::lround(std::acos(cosine) * degreesPerRadian));
}

std::int32_t speedKmh(Vector3 velocity) {
  return static_cast<std::int32_t>(std::lround(static_cast<double>(velocity.magnitude()) * 3.6));
}

std::string angleText(std::int32_t degrees, std::int32_t kmh) {
  return std::to_string(degrees) + "\u00b0 " + std::to_string(kmh) + " KM/H";
}

float bankFill(std::int32_t pendingPoints, float sinceLastPoint, float bankDelay) {
  if (pendingPoints <= 0 || bankDelay <= 0.0f) return 0.0f;
  // With 0.85 s of a 1.7 s delay gone this is 0.5; the clamp holds a late reading at 0.
  return std::clamp(1.0f - sinceLastPoint / bankDelay, 0.0f, 1.0f);
}

// Whole thousands only: 2500 pays 2, and 999 or a negative amount pays 0.
std::int32_t coinsFor(std::int32_t points) { return points >= 1000 ? points / 1000 : 0; }

std::string coinsText(std::int32_t points) {
  const std::int32_t coins = coinsFor(points);
  return coins > 0 ? coinWord(coins) : std::string{};
}

std::string bankedText(std::int32_t points) {
  const std::int32_t coins = coinsFor(points);
  const std::string banked = "BANKED +" + std::to_string(points);
  return coins > 0 ? banked + "  " + coinWord(coins) : banked;
}

std::string lostText(std::int32_t points) { return "COMBO LOST -" + std::to_string(points); }

}  // namespace cd::drift

#pragma once
// What the drift panel reads off the race: the car's slide angle and speed, how much of the
// bank wait is left, and the texts of pending, banked and lost points.

#include <cstdint>
#include <string>

#include "platform/math.h"

namespace cd::drift {

/// Below this ground speed (m/s) a car has no direction to slide from.
inline constexpr float standingSpeed = 0.5f;

/// The angle on the ground between where the car points and where it moves, in whole
/// degrees from 0 (straight ahead) to 180 (straight backwards); 0 while it stands still.
std::int32_t slideAngle(Vector3 heading, Vector3 velocity);
/// The car's speed (the whole velocity) in whole km/h.
std::int32_t speedKmh(Vector3 velocity);
/// "37° 54 KM/H".
std::string angleText(std::int32_t degrees, std::int32_t kmh);

/// The share of the bank wait still to run, 1 at a fresh point down to 0 when it banks;
/// 0 while nothing is pending.
float bankFill(std::int32_t pendingPoints, float sinceLastPoint, float bankDelay);

/// The coins a bank of these points pays: one per whole thousand of the one amount.
std::int32_t coinsFor(std::int32_t points);
/// "+2 COINS" for what a bank would pay now; empty below a thousand.
std::string coinsText(std::int32_t points);
/// "BANKED +2500  +2 COINS", or "BANKED +600" when it paid none.
std::string bankedText(std::int32_t points);
/// "COMBO LOST -375".
std::string lostText(std::int32_t points);

}  // namespace cd::drift

#pragma once
// Small pieces of driving the autopilot's drives share: steering round walls and along the
// travel, the speed a wall allows, and when traffic will cross the way.

#include "app/autopilot/sensing.h"

namespace cd::app {

inline constexpr float meetHorizon = 2.5f;  ///< s ahead the car looks for traffic crossing its way

/// Steering (-1..1) toward the most open way near `preferred` (degrees off the travel).
float avoidance(const Clearance& around, float speed, float preferred);
/// m/s from which the car still stops before a wall `distance` metres ahead.
float safeSpeed(float distance);
/// Steering that catches a slide the car is not meant to be in.
float alongTravel(const CarState& car);
/// s until a moving body comes within reach of the car; past meetHorizon when none does.
float timeToMeet(const Movers& movers);
/// Sliding forward, not rolling backward nor nearly at rest.
bool sliding(const CarState& car);

}  // namespace cd::app

#pragma once
// The race's pickups as templates: a spinning coin and a clock, each one object with its
// model, its trigger and its pickup behaviour.

namespace cd::scenes {

inline constexpr const char* coinTemplate = "pickups/coin";
inline constexpr const char* clockTemplate = "pickups/clock";
/// Every coin and clock carries it, so what shows them on a map can find them.
inline constexpr const char* pickupTag = "pickup";

void registerPickupTemplates();

}  // namespace cd::scenes

#pragma once
// The race's pickups as templates: a spinning coin and a clock, each one object with its
// model, its trigger and its pickup behaviour.

namespace cd::scenes {

inline constexpr const char* coinTemplate = "pickups/coin";
inline constexpr const char* clockTemplate = "pickups/clock";

void registerPickupTemplates();

}  // namespace cd::scenes

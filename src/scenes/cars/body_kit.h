#pragma once
// The details most of the player's cars share, added to a model as body pieces.

#include "platform/math.h"
#include "scenes/car_model.h"

namespace cd::scenes::cars {

/// A painted cabin box with a band of glass round it, a little under its roof.
void addCabin(CarModel& model, Vector3 centre, Vector3 size);
/// Bumpers, headlamps and tail lamps at both ends of the body box.
void addEnds(CarModel& model);

}  // namespace cd::scenes::cars

#pragma once
// The player's six cars by number, 0 (the starter) to 5 (the best): the same builders make the
// car the race drives and the one the garage shows, so both look alike.

#include "platform/math.h"
#include "platform/object.h"
#include "scenes/car_model.h"

namespace cd::scenes {

inline constexpr int playerCarCount = 6;

/// Car `carNumber`'s model. A number outside 0..5 logs one warning and gives car 0's.
CarModel playerCarModel(int carNumber);

/// The car to drive, in `paint`: the race's RaceVehicleController on the root and a RaceWheel
/// on each wheel object, with physics (see CarPhysics::On in car_builder.h).
GameObject buildPlayerCar(int carNumber, Color paint);

/// The same car for show, in `paint`, without physics (see CarPhysics::Off): it has no body,
/// collider, wheel or controller and stays where it is put.
GameObject buildDisplayCar(int carNumber, Color paint);

}  // namespace cd::scenes

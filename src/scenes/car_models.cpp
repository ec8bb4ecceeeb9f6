/*
 * Maps a car number to its model and builds that model either with the race's wheels and
 * controller or as a display car. Both routes go through playerCarModel, so they share its range
 * check.
 */
#include "scenes/car_models.h"

#include <string>

#include "platform/log.h"
#include "race/vehicle_hooks.h"
#include "scenes/car_builder.h"
#include "scenes/cars/models.h"

namespace cd::scenes {

namespace {
using ModelBuilder = CarModel (*)();
// The position is the car number. Raising playerCarCount without adding a builder would leave a
// null pointer here to be called.
constexpr ModelBuilder builders[playerCarCount] = {cars::hatchback, cars::coupe,     cars::pickup,
                                                   cars::muscleCar, cars::sportsCar, cars::rallyCar};
}  // namespace

CarModel playerCarModel(int carNumber) {
  if (carNumber < 0 || carNumber >= playerCarCount) {
    Log::warning("car " + std::to_string(carNumber) + ": there are cars 0 to 5; car 0 instead");
    carNumber = 0;
  }
  return builders[carNumber]();
}

GameObject buildPlayerCar(int carNumber, Color paint) {
  // The written reference results are needed: a deduced lambda result would drop the reference and
  // return a copy.
  const CarParts race{
      .addWheel = [](GameObject o) -> Wheel& { return o.addComponent<RaceWheel>(); },
      .addController = [](GameObject o) -> VehicleController& { return o.addComponent<RaceVehicleController>(); },
  };
  return buildCar(playerCarModel(carNumber), paint, CarPhysics::On, race);
}

GameObject buildDisplayCar(int carNumber, Color paint) {
  return buildCar(playerCarModel(carNumber), paint, CarPhysics::Off);
}

}  // namespace cd::scenes

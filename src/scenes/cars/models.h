#pragma once
// The six player cars' models, one builder each, from the modest starter up.

#include "scenes/car_model.h"

namespace cd::scenes::cars {

/// Measured on the proving ground: at 0.5 every car spun round on a keyboard handbrake turn
/// (a digital full lock); from 4 up each holds its slide at under 50 degrees.
inline constexpr float playerSpinDrag = 5.0f;

CarModel hatchback();  ///< car 0
CarModel coupe();      ///< car 1
CarModel pickup();     ///< car 2
CarModel muscleCar();  ///< car 3
CarModel sportsCar();  ///< car 4
CarModel rallyCar();   ///< car 5

}  // namespace cd::scenes::cars

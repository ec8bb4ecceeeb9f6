#pragma once
// The six player cars' models, one builder each, from the modest starter up.

#include "scenes/car_model.h"

namespace cd::scenes::cars {

/// Measured on the proving ground with a keyboard driver: at the box's own yaw inertia a held
/// slide overshoots past 50 degrees, and some spin, held or let go; at 1.3 none does.
inline constexpr float playerYawInertiaScale = 1.3f;
// Each car's front tyres grip about 1.3 times its rear ones: enough for the nose to pull a
// handbrake turn round, not so much that the front overpowers a held slide.

CarModel hatchback();  ///< car 0
CarModel coupe();      ///< car 1
CarModel pickup();     ///< car 2
CarModel muscleCar();  ///< car 3
CarModel sportsCar();  ///< car 4
CarModel rallyCar();   ///< car 5

}  // namespace cd::scenes::cars

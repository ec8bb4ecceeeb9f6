#include "scenes/car_templates.h"

#include <string>

#include "platform/scene.h"
#include "scenes/car_models.h"

namespace cd::scenes {

void registerCarTemplates() {
  for (int n = 0; n < playerCarCount; ++n) {
    Templates::registerTemplate("cars/car" + std::to_string(n),
                                [n] { return buildPlayerCar(n, playerCarModel(n).paint); });
    // A race's ghost: the car without physics, to be moved along a recorded path.
    Templates::registerTemplate("ghosts/car" + std::to_string(n),
                                [n] { return buildDisplayCar(n, playerCarModel(n).paint); });
  }
}

}  // namespace cd::scenes

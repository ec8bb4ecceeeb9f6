/*
 * Registers one template per player car; each holds its number by value, so it stays valid after
 * the loop ends.
 */
#include "scenes/car_templates.h"

#include <string>

#include "platform/scene.h"
#include "scenes/car_models.h"

namespace cd::scenes {

void registerCarTemplates() {
  for (int n = 0; n < playerCarCount; ++n) {
    Templates::registerTemplate("cars/car" + std::to_string(n),
                                [n] { return buildPlayerCar(n, playerCarModel(n).paint); });
  }
}

}  // namespace cd::scenes

#include "scenes/car_templates.h"

#include "platform/scene.h"
#include "scenes/car_builder.h"

namespace cd::scenes {

void registerCarTemplates() {
  Templates::registerTemplate("cars/car0", [] { return buildCar({0.85f, 0.1f, 0.1f, 1.0f}); });
}

}  // namespace cd::scenes

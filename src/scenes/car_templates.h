#pragma once
// The player's cars, as templates by resource path ("cars/car0".."cars/car5"), each in its
// model's own paint.

namespace cd::scenes {

void registerCarTemplates();

}  // namespace cd::scenes

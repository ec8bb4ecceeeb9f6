#pragma once
// The player's cars, as templates by resource path ("cars/car0", ...).

namespace cd::scenes {

void registerCarTemplates();

}  // namespace cd::scenes

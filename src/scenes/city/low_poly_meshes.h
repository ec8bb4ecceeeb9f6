#pragma once
// Meshes the engine's primitives do not give: a coin-like disc standing up and a cone.

#include <memory>

#include "platform/render.h"

namespace cd::scenes {

/// A disc standing in the xy plane, facing along z, centred on the origin.
std::shared_ptr<const Mesh> uprightDisc(int segments, float diameter, float thickness);

/// A cone of base diameter 1 and height 1 along y, centred on the origin, base included.
std::shared_ptr<const Mesh> cone(int segments);

}  // namespace cd::scenes

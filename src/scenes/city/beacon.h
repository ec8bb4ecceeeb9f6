#pragma once
// A soft column of light standing over a pickup, tall enough to show over the rooftops.

#include <memory>

#include "platform/object.h"
#include "platform/render.h"

namespace cd::scenes {

inline constexpr float beaconHeight = 70.0f;
inline constexpr float beaconWidth = 2.4f;

/// One beacon's mesh and see-through material, shared by every beacon of a colour.
struct BeaconLook {
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Material> material;
};

/// Crossed upright quads, faced both ways and lit as from straight above, so the column looks
/// the same from every side; its texture fades out to the sides and towards the top.
BeaconLook beaconLook(Color color);

/// A child "Beacon" of pickup rising from its foot: no collider, so it touches nothing, and
/// see-through, so it casts no shadow. It goes when the pickup goes.
GameObject addBeacon(GameObject pickup, const BeaconLook& look);

}  // namespace cd::scenes

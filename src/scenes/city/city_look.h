#pragma once
// The meshes and materials the whole city shares: one of each, handed to every renderer
// that shows it.

#include <array>
#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/render.h"
#include "scenes/city/city_layout.h"

namespace cd::scenes::city {

struct CityLook {
  std::shared_ptr<const Mesh> box;
  std::shared_ptr<const Mesh> plane;  ///< 10 m square
  std::shared_ptr<const Mesh> pole;   ///< for lamp posts
  std::shared_ptr<const Mesh> drum;   ///< for bins
  std::shared_ptr<const Mesh> cone;

  std::shared_ptr<Material> asphalt;
  std::shared_ptr<Material> roadMarking;
  std::shared_ptr<Material> pavement;
  std::shared_ptr<Material> plaza;
  std::shared_ptr<Material> lawn;
  std::shared_ptr<Material> wall;
  std::shared_ptr<Material> roof;
  std::array<std::shared_ptr<Material>, buildingColours> buildings;
  std::shared_ptr<Material> lampPost;
  std::shared_ptr<Material> lampGlow;
  std::shared_ptr<Material> trafficCone;
  std::shared_ptr<Material> bin;
  std::shared_ptr<Material> fence;
};

CityLook makeCityLook();

/// An object whose scale is its box's size: a static box collider and the box shown.
/// Tagged; world position is the box's centre.
GameObject solidBox(const std::string& name, const std::string& tag, GameObject parent, Vector3 centre, Vector3 size,
                    const std::shared_ptr<const Mesh>& mesh, const std::shared_ptr<Material>& look);

/// A model only, for the eye: no collider.
GameObject flatModel(const std::string& name, GameObject parent, Vector3 centre, Vector3 scale,
                     const std::shared_ptr<const Mesh>& mesh, const std::shared_ptr<Material>& look);

}  // namespace cd::scenes::city

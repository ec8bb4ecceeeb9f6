/*
 * Makes the set of meshes and materials that the city's builders share, and the two kinds of
 * object they assemble from it. A solid box is a flat model with a tag and a collider added, so
 * both are placed and scaled by the same code.
 */
#include "scenes/city/city_look.h"

#include "platform/physics.h"
#include "scenes/city/low_poly_meshes.h"

namespace cd::scenes::city {

namespace {
std::shared_ptr<Material> paint(float r, float g, float b) {
  return std::make_shared<Material>(Material{{r, g, b, 1.0f}, nullptr});
}
}  // namespace

// Every call makes a new set, so sharing depends on calling this once and passing the result on.
CityLook makeCityLook() {
  CityLook look;
  look.box = Mesh::box();
  look.plane = Mesh::plane();
  look.pole = Mesh::cylinder(6);
  look.drum = Mesh::cylinder(8);
  look.cone = cone(6);
  look.asphalt = paint(0.22f, 0.22f, 0.24f);
  look.roadMarking = paint(0.9f, 0.85f, 0.6f);
  look.pavement = paint(0.55f, 0.54f, 0.5f);
  look.plaza = paint(0.72f, 0.66f, 0.56f);
  look.lawn = paint(0.3f, 0.55f, 0.25f);
  look.wall = paint(0.45f, 0.4f, 0.38f);
  look.roof = paint(0.3f, 0.3f, 0.33f);
  // A block's colour number indexes this list, so changing the order repaints the city. With fewer
  // entries than buildingColours the last ones would be null.
  look.buildings = {paint(0.85f, 0.78f, 0.62f), paint(0.66f, 0.3f, 0.24f), paint(0.42f, 0.5f, 0.62f),
                    paint(0.8f, 0.7f, 0.45f),   paint(0.6f, 0.7f, 0.58f),  paint(0.62f, 0.62f, 0.64f)};
  look.lampPost = paint(0.2f, 0.22f, 0.25f);
  look.lampGlow = paint(1.0f, 0.95f, 0.7f);
  look.trafficCone = paint(0.95f, 0.45f, 0.1f);
  look.bin = paint(0.2f, 0.4f, 0.25f);
  look.fence = paint(0.9f, 0.9f, 0.88f);
  return look;
}

GameObject solidBox(const std::string& name, const std::string& tag, GameObject parent, Vector3 centre, Vector3 size,
                    const std::shared_ptr<const Mesh>& mesh, const std::shared_ptr<Material>& look) {
  GameObject o = flatModel(name, parent, centre, size, mesh, look);
  o.setTag(tag);
  // Given no size here: the object's scale, already set by flatModel, makes the collider as large
  // as the box shown.
  o.addComponent<BoxCollider>();
  return o;
}

// Centre and scale are relative to the parent, so they are world values only under a parent at the
// origin, unturned and unscaled.
GameObject flatModel(const std::string& name, GameObject parent, Vector3 centre, Vector3 scale,
                     const std::shared_ptr<const Mesh>& mesh, const std::shared_ptr<Material>& look) {
  GameObject o = GameObject::create(name);
  o.setParent(parent, false);
  o.setLocalPosition(centre);
  o.setLocalScale(scale);
  o.addComponent<MeshRenderer>(mesh, look);
  return o;
}

}  // namespace cd::scenes::city

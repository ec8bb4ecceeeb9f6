/*
 * Places the street furniture of every block except the plaza's. The plan gives each block a list
 * of spots; for each one the maker creates a tagged object with a collider and hangs the visible
 * models under it. Collider sizes are set on the component and model sizes on the children, so the
 * prop itself keeps a scale of 1 and does not stretch its models.
 */
#include <string>

#include "platform/physics.h"
#include "scenes/city/city_parts.h"

namespace cd::scenes::city {

namespace {

constexpr const char* breakable = "breakable";

// Sizes of the props' colliders, m; a prop's origin is at its collider's centre.
constexpr Vector3 lampPost{0.3f, 5.0f, 0.3f};
constexpr Vector3 trafficCone{0.4f, 0.7f, 0.4f};
constexpr Vector3 bin{0.6f, 1.0f, 0.6f};
constexpr Vector3 fence{4.0f, 1.1f, 0.12f};

// Keeps the common parent and the running number for one build. It holds the look by reference, so
// the look must outlive it.
class PropMaker {
 public:
  explicit PropMaker(const CityLook& look) : look_(look), parent_(GameObject::create("Props")) {}

  void place(const PropSpot& spot, GroundPoint blockCentre, bool mirrored) {
    // In block (1, 0), centred at (-205, -245), the cone at (18.5, 5) is mirrored to (-223.5,
    // -240). The yaw is not mirrored; at 0 or 90 degrees a fence looks the same either way.
    const GroundPoint at{blockCentre.x + (mirrored ? -spot.at.x : spot.at.x), blockCentre.z + spot.at.z};
    switch (spot.kind) {
      case PropKind::LampPost: {
        GameObject post = prop("LampPost", at, lampPost, spot.yawDegrees);
        // The cylinder mesh is 2 high: a scale of half the height fits it.
        model(post, "Pole", {}, {lampPost.x, lampPost.y * 0.5f, lampPost.z}, look_.pole, look_.lampPost);
        // Centred on the top of the post. It is 0.9 deep and shifted by 0.3, so it reaches from
        // the back of the pole, at -0.15, out to 0.75.
        GameObject lamp =
            model(post, "Lamp", {0.0f, lampPost.y * 0.5f, 0.3f}, {0.5f, 0.25f, 0.9f}, look_.box, look_.lampGlow);
        Light& light = lamp.addComponent<Light>();
        light.type = LightType::Point;
        light.color = {1.0f, 0.85f, 0.6f, 1.0f};
        light.intensity = 0.6f;
        light.range = 9.0f;
        break;
      }
      case PropKind::Cone:
        // The cone mesh is 1 high, so it takes the collider's size as it is, without the halving
        // that the cylinders need.
        model(prop("Cone", at, trafficCone, spot.yawDegrees), "ConeModel", {}, trafficCone, look_.cone,
              look_.trafficCone);
        break;
      case PropKind::Bin:
        model(prop("Bin", at, bin, spot.yawDegrees), "BinModel", {}, {bin.x, bin.y * 0.5f, bin.z}, look_.drum,
              look_.bin);
        break;
      case PropKind::Fence:
        model(prop("Fence", at, fence, spot.yawDegrees), "FenceModel", {}, fence, look_.box, look_.fence);
        break;
    }
  }

 private:
  GameObject prop(const std::string& kind, GroundPoint at, Vector3 size, float yawDegrees) {
    // One counter serves all kinds, so the number alone is unique: LampPost3 is followed by Bin4.
    GameObject o = GameObject::create(kind + std::to_string(count_++));
    o.setParent(parent_, false);
    o.setTag(breakable);
    // Raised by half its height so that it stands on the ground at y = 0: a lamp post's origin is
    // at 2.5.
    o.setPosition({at.x, size.y * 0.5f, at.z});
    o.setRotation(Quaternion::euler(0.0f, yawDegrees, 0.0f));
    o.addComponent<BoxCollider>(size);
    return o;
  }

  /// The shown part of a prop; it moves with the prop once the race gives it a body.
  GameObject model(GameObject prop, const std::string& name, Vector3 offset, Vector3 scale,
                   const std::shared_ptr<const Mesh>& mesh, const std::shared_ptr<Material>& material) {
    return flatModel(prop.name() + name, prop, offset, scale, mesh, material);
  }

  const CityLook& look_;
  GameObject parent_;
  int count_ = 0;
};

}  // namespace

void buildProps(const CityLook& look) {
  PropMaker make(look);
  for (const BlockPlan& b : blockPlans()) {
    if (b.kind == BlockKind::Plaza) continue;
    const GroundPoint centre = blockArea(b.column, b.row).centre();
    // Neighbouring blocks differ by one in column or row, so mirrored and plain blocks alternate
    // like a chessboard.
    const bool mirrored = (b.column + b.row) % 2 == 1;
    for (const PropSpot& spot : b.kind == BlockKind::Park ? parkProps() : pavementProps()) {
      make.place(spot, centre, mirrored);
    }
  }
}

}  // namespace cd::scenes::city

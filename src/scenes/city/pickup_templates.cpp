/*
 * Registers the recipes for a coin and a clock under the template names that the spawners are
 * given. Meshes, materials and beacon looks are made once and captured by the recipes, so each run
 * of a recipe creates only the objects and their components. Registration has to come before
 * anything asks for a pickup by its template name.
 */
#include "scenes/city/pickup_templates.h"

#include <memory>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "race/pickups.h"
#include "scenes/city/beacon.h"
#include "scenes/city/low_poly_meshes.h"

namespace cd::scenes {

namespace {

// Wider than the disc: a car driving past at speed still brushes it.
constexpr float triggerRadius = 0.8f;

std::shared_ptr<Material> paint(Color c) { return std::make_shared<Material>(Material{c, nullptr}); }

// The part coins and clocks have in common; only the controller type, the clip and the look
// differ. The tag set here is also the one the minimap's feed is given.
template <class Controller>
GameObject pickup(const char* name, const char* clip, const std::shared_ptr<const Mesh>& mesh,
                  const std::shared_ptr<Material>& look) {
  GameObject o = GameObject::create(name);
  o.setTag(pickupTag);
  o.addComponent<MeshRenderer>(mesh, look);
  // A trigger, so it reports the car without stopping it.
  o.addComponent<SphereCollider>(triggerRadius).setTrigger(true);
  o.addComponent<Controller>();
  AudioSource& sound = o.addComponent<AudioSource>();
  sound.clip = clip;
  sound.spatial = true;
  return o;
}

// The box is centred on its own origin, so it is pushed out by half its length along the turned
// direction to put its inner end at the face's centre. The hour hand, 0.3 long and turned by -60
// degrees, gets its centre at about (0.13, 0.075).
GameObject hand(GameObject clock, const char* name, Vector3 size, float turnDegrees,
                const std::shared_ptr<const Mesh>& mesh, const std::shared_ptr<Material>& look) {
  const Quaternion turn = Quaternion::euler(0.0f, 0.0f, turnDegrees);
  GameObject o = GameObject::create(name);
  o.setParent(clock, false);
  o.setLocalRotation(turn);
  // Turning about the face's centre; deeper than the face, so it shows on both sides.
  o.setLocalPosition(turn * Vector3{0.0f, size.y * 0.5f, 0.0f});
  o.setLocalScale(size);
  o.addComponent<MeshRenderer>(mesh, look);
  return o;
}

}  // namespace

void registerPickupTemplates() {
  // Built once: every coin and clock of every run shows the same meshes and materials.
  const auto coinMesh = uprightDisc(10, 1.0f, 0.12f);
  const auto gold = paint({1.0f, 0.8f, 0.15f, 1.0f});
  const BeaconLook coinBeacon = beaconLook({1.0f, 0.88f, 0.45f, 0.6f});
  // Captured by value: the recipe runs after this function has returned, and its copies of the
  // shared pointers keep the mesh and material alive.
  Templates::registerTemplate(coinTemplate, [coinMesh, gold, coinBeacon] {
    GameObject coin = pickup<CoinController>("Coin", "coin", coinMesh, gold);
    addBeacon(coin, coinBeacon);
    return coin;
  });

  const auto faceMesh = uprightDisc(12, 1.1f, 0.2f);
  const auto handMesh = Mesh::box();
  const auto face = paint({0.55f, 0.85f, 1.0f, 1.0f});
  const auto ink = paint({0.1f, 0.12f, 0.2f, 1.0f});
  const BeaconLook clockBeacon = beaconLook({0.55f, 0.9f, 1.0f, 0.6f});
  Templates::registerTemplate(clockTemplate, [faceMesh, handMesh, face, ink, clockBeacon] {
    GameObject clock = pickup<ClockController>("Clock", "clock_tick", faceMesh, face);
    // A depth of 0.26 against the face's 0.2 lets the hand stand out by 0.03 on each side.
    hand(clock, "HourHand", {0.08f, 0.3f, 0.26f}, -60.0f, handMesh, ink);
    hand(clock, "MinuteHand", {0.06f, 0.45f, 0.26f}, 0.0f, handMesh, ink);
    addBeacon(clock, clockBeacon);
    return clock;
  });
}

}  // namespace cd::scenes

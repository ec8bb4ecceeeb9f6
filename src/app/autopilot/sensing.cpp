#include "app/autopilot/sensing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "platform/physics.h"

namespace cd::app {

namespace {

// Where each ray of the fan starts: metres to the right of the car's centre and above its
// origin. Low for the ends of ramps and for posts, cones and bins, three abreast so that a
// post between two rays of the fan is still met up close; high for the bodies of other cars.
struct Eye {
  float right;
  float up;
};
constexpr Eye eyes[] = {{-0.6f, 0.35f}, {0.0f, 0.35f}, {0.6f, 0.35f}, {0.0f, 0.9f}};
// m along a ray where the ground has to go on; the edge counts as a wall just short of it.
constexpr float groundProbes[] = {5.0f, 12.0f, 24.0f};
constexpr float movingSpeed = 2.0f;     // m/s from which travel, not heading, points the rays
constexpr float standingSpeed2 = 1.0f;  // (m/s)²: bodies slower than 1 m/s count as standing
constexpr float floorNormal = 0.7f;     // hits this upright are ground or a slope, not a wall

Vector3 flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

/// Turns a horizontal direction `degrees` to the right about the vertical.
Vector3 turned(Vector3 direction, float degrees) {
  const float r = degrees * math::deg2Rad;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {direction.x * c + direction.z * s, 0.0f, direction.z * c - direction.x * s};
}

/// The nearest wall along the ray from `origin`, if nearer than `wall`: its distance, facing and body.
void nearerWall(const ParallelRays& rays, Vector3 origin, const RayFilter& filter, float& wall, Vector3& normal,
                Ref<Rigidbody>& body) {
  RaycastHit hit;
  if (!rays.raycast(origin, wall, Physics::allLayers, hit, filter)) return;
  if (hit.normal.y > floorNormal) return;
  wall = hit.distance;
  normal = hit.normal;
  body = hit.rigidbody;
}

/// Where the eyes look from, for rays along `direction`.
std::array<Vector3, std::size(eyes)> eyeStarts(Vector3 position, Vector3 direction) {
  const Vector3 across = turned(direction, 90.0f);
  std::array<Vector3, std::size(eyes)> starts;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    starts[i] = position + across * eyes[i].right + Vector3{0.0f, eyes[i].up, 0.0f};
  }
  return starts;
}

// The ground is looked for from this far above a probe's point down to this far.
constexpr float groundProbeRise = 3.0f;
constexpr float groundProbeReach = 8.0f;

/// Where the car is going: its velocity, or where the nose points when slow or backing up,
/// since that is where it will go next.
Vector3 travelOf(const VehicleController& car) {
  const Rigidbody* body = car.rigidbody().get();
  const Vector3 v = body ? flat(body->velocity()) : Vector3::zero();
  const Vector3 heading = flat(car.gameObject().forward()).normalized();
  return v.magnitude() > movingSpeed && Vector3::dot(v, heading) > 0.0f ? v.normalized() : heading;
}

/// Adds the body met `offset` from the car to the movers, once, while there is room.
void noteMover(Movers& movers, const Ref<Rigidbody>& ref, Vector3 offset, const Rigidbody& body, Vector3 ownVelocity,
               Vector3 side, Vector3 travel, std::array<Ref<Rigidbody>, Movers::capacity>& seen) {
  for (std::size_t i = 0; i < movers.count; ++i) {
    if (seen[i] == ref) return;
  }
  if (movers.count == Movers::capacity) return;
  const Vector3 u = flat(body.velocity()) - ownVelocity;
  seen[movers.count] = ref;
  movers.items[movers.count++] = {{Vector3::dot(offset, side), Vector3::dot(offset, travel)},
                                  {Vector3::dot(u, side), Vector3::dot(u, travel)}};
}

}  // namespace

float Clearance::nearest(float from, float to) const {
  float least = clearanceRange;
  for (std::size_t i = 0; i < clearanceFan.size(); ++i) {
    if (clearanceFan[i] >= from && clearanceFan[i] <= to) least = std::min(least, distance[i]);
  }
  return least;
}

VehicleController* CarFinder::find() {
  if (VehicleController* known = car_.get(); known && known->gameObject().activeInHierarchy()) return known;
  car_ = {};
  GameObject collider = GameObject::findWithTag("carCoinCollider");
  if (!collider) return nullptr;
  VehicleController* car = collider.root().getComponent<VehicleController>().get();
  if (!car || !car->hasDriver || !car->rigidbody().alive()) return nullptr;
  car_ = car;
  return car;
}

CarState senseCar(const VehicleController& car) {
  CarState s;
  const Rigidbody* body = car.rigidbody().get();
  if (!body) return s;
  const GameObject o = car.gameObject();
  const Vector3 forward = flat(o.forward()).normalized();
  const Vector3 right = flat(o.right()).normalized();
  const Vector3 v = flat(body->velocity());
  s.speed = body->velocity().magnitude();
  s.forwardSpeed = car.forwardSpeed();
  if (v.magnitude() > 0.5f) s.slipAngle = std::atan2(Vector3::dot(v, right), Vector3::dot(v, forward)) * math::rad2Deg;
  s.yawRate = body->angularVelocity().y;
  s.position = {o.position().x, o.position().z};
  const Vector3 travel = travelOf(car);
  s.travel = {travel.x, travel.z};
  return s;
}

Clearance senseClearance(const VehicleController& car) {
  Clearance c;
  const GameObject o = car.gameObject();
  const Rigidbody* body = car.rigidbody().get();
  const Vector3 v = body ? flat(body->velocity()) : Vector3::zero();
  const Vector3 heading = flat(o.forward()).normalized();
  const Vector3 travel = travelOf(car);
  const Vector3 side = turned(travel, 90.0f);
  std::array<Ref<Rigidbody>, Movers::capacity> moverBodies{};
  RayFilter filter;
  filter.ignoreBody = car.rigidbody();
  std::array<Vector3, clearanceFan.size()> directions;
  for (std::size_t i = 0; i < clearanceFan.size(); ++i) {
    const Vector3 direction = turned(travel, clearanceFan[i]);
    float d = clearanceRange;
    Vector3 normal;
    Ref<Rigidbody> hitBody;
    const std::array<Vector3, std::size(eyes)> starts = eyeStarts(o.position(), direction);
    const ParallelRays rays(starts, direction, clearanceRange);
    for (Vector3 start : starts) nearerWall(rays, start, filter, d, normal, hitBody);
    if (const Rigidbody* other = hitBody.get(); other && flat(other->velocity()).sqrMagnitude() > standingSpeed2) {
      noteMover(c.movers, hitBody, direction * d, *other, v, side, travel, moverBodies);
    }
    directions[i] = direction;
    c.distance[i] = d;
    c.normal[i] = {Vector3::dot(normal, side), Vector3::dot(normal, travel)};
  }
  // Each ray's probes go out until the ground ends or the ray's wall comes first; a ring of
  // probes at a time, so that one gathering serves the ring.
  std::array<bool, clearanceFan.size()> probing;
  probing.fill(true);
  for (float probe : groundProbes) {
    std::array<Vector3, clearanceFan.size()> starts;
    std::size_t count = 0;
    for (std::size_t i = 0; i < clearanceFan.size(); ++i) {
      probing[i] = probing[i] && probe <= c.distance[i];
      if (probing[i]) starts[count++] = o.position() + directions[i] * probe + Vector3{0.0f, groundProbeRise, 0.0f};
    }
    const ParallelRays ring(std::span(starts.data(), count), -Vector3::up(), groundProbeReach);
    for (std::size_t i = 0, k = 0; i < clearanceFan.size(); ++i) {
      if (!probing[i]) continue;
      if (!ring.raycastAny(starts[k++], groundProbeReach, Physics::allLayers, filter)) {
        c.distance[i] = probe;
        probing[i] = false;
      }
    }
  }
  // Only how far matters behind: the car backs up slowly, and never into a slide.
  Vector3 backFacing;
  Ref<Rigidbody> backBody;
  const Vector3 back = -heading;
  const std::array<Vector3, std::size(eyes)> starts = eyeStarts(o.position(), back);
  const ParallelRays rays(starts, back, c.behind);
  for (Vector3 start : starts) nearerWall(rays, start, filter, c.behind, backFacing, backBody);
  return c;
}

}  // namespace cd::app

#include "app/autopilot/driving_aids.h"

#include <algorithm>
#include <cmath>

namespace cd::app {

namespace {
constexpr float roomAhead = 25.0f;  // m clear ahead is enough
constexpr float meetReach = 3.0f;   // m from the car's centre to another's side that is a crash
}  // namespace

/// Steer toward the most open way, the preferred one (degrees off the travel) unless it is
/// blocked: the ray whose neighbourhood is clear the furthest (up to what is enough), less a
/// little for each degree away from the preferred; gently at speed, where full lock would
/// spin the car.
float avoidance(const Clearance& around, float speed, float preferred) {
  float best = -1.0e9f;
  float toward = 0.0f;
  const std::size_t n = clearanceFan.size();
  for (std::size_t i = 0; i < n; ++i) {
    const float width =
        std::min({around.distance[i], around.distance[i == 0 ? 0 : i - 1], around.distance[i + 1 == n ? i : i + 1]});
    const float score = std::min(width, roomAhead) - 0.08f * std::fabs(clearanceFan[i] - preferred);
    if (score > best) {
      best = score;
      toward = clearanceFan[i];
    }
  }
  // Between walls, the middle of the street: room on both sides for a slide round a corner,
  // and off the kerbs, where the posts are too thin for the rays. Not where a side opens
  // into a cross street, which would pull the car toward it.
  const float right = around.nearest(35.0f, 90.0f);
  const float left = around.nearest(-90.0f, -35.0f);
  const bool between = right < roomAhead && left < roomAhead;
  const float centring = between ? math::clamp(0.03f * (right - left), -0.3f, 0.3f) : 0.0f;
  return math::clamp(toward / 25.0f + centring, -1.0f, 1.0f) * math::clamp(8.0f / std::max(speed, 0.1f), 0.4f, 1.0f);
}

float safeSpeed(float distance) { return std::sqrt(12.0f * std::max(distance - 4.0f, 0.0f)); }

float alongTravel(const CarState& car) {
  if (std::fabs(car.slipAngle) >= 90.0f) return 0.0f;
  return math::clamp(car.slipAngle / 25.0f - 0.3f * car.yawRate, -1.0f, 1.0f);
}

/// Seconds until a moving body comes within reach of the car, both keeping their courses;
/// past the horizon when none does.
float timeToMeet(const Movers& movers) {
  float soonest = meetHorizon + 1.0f;
  for (std::size_t i = 0; i < movers.count; ++i) {
    const Vector2 r = movers.items[i].position;
    const Vector2 u = movers.items[i].velocity;
    const float closing = u.x * u.x + u.y * u.y;
    const float t = closing > 0.01f ? math::clamp(-(r.x * u.x + r.y * u.y) / closing, 0.0f, meetHorizon) : 0.0f;
    if (std::hypot(r.x + u.x * t, r.y + u.y * t) < meetReach) soonest = std::min(soonest, t);
  }
  return soonest;
}

/// Sliding forward, not rolling backward nor nearly at rest.
bool sliding(const CarState& car) {
  return std::fabs(car.slipAngle) > 15.0f && std::fabs(car.slipAngle) < 90.0f && car.speed > 3.0f;
}

}  // namespace cd::app

/*
 * Mixes start and end values for the typed tweens; the vector, colour and integer forms all rest
 * on the float one.
 */
#include "race/simple_tween_types.h"

#include <limits>

namespace cd::SimpleTween {

// Weighting both ends gives exactly start at 0 and exactly end at 1 for finite values.
float blend(float start, float end, float eased) { return start * (1.0f - eased) + end * eased; }

Vector2 blend(Vector2 start, Vector2 end, float eased) {
  return {blend(start.x, end.x, eased), blend(start.y, end.y, eased)};
}

Vector3 blend(Vector3 start, Vector3 end, float eased) {
  return {blend(start.x, end.x, eased), blend(start.y, end.y, eased), blend(start.z, end.z, eased)};
}

Color blend(Color start, Color end, float eased) {
  return {blend(start.r, end.r, eased), blend(start.g, end.g, eased), blend(start.b, end.b, eased),
          blend(start.a, end.a, eased)};
}

std::int32_t blend(std::int32_t start, std::int32_t end, float eased) {
  const float value = blend(static_cast<float>(start), static_cast<float>(end), eased);
  // An overshoot past the int32 range would make the conversion undefined.
  constexpr float limit = 2147483648.0f;
  // The limit is 2^31, one more than the largest int32, hence >= here; -2^31 itself fits, hence <
  // below.
  if (value >= limit) return std::numeric_limits<std::int32_t>::max();
  if (value < -limit) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace cd::SimpleTween

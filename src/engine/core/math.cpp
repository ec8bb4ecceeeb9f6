#include "platform/math.h"

#include <cmath>

namespace cd {
namespace {

// Below this cosine of the pitch the yaw and roll axes coincide and only their sum
// (or difference) is defined; the error of folding it all into yaw is at most this many radians.
constexpr double gimbalLockCosine = 1e-5;

// Beyond this |dot| two rotations are so close that slerp's 1 / sin(theta) loses precision.
constexpr float slerpLinearThreshold = 0.9995f;

float wrapDegrees(double radians) {
  double degrees = std::fmod(radians * 180.0 / 3.14159265358979323846, 360.0);
  if (degrees < 0.0) {
    degrees += 360.0;
  }
  const float wrapped = static_cast<float>(degrees);
  // A value a hair below 360 can round up to 360 in float; adding 0 also clears a negative zero.
  return wrapped >= 360.0f ? 0.0f : wrapped + 0.0f;
}

Quaternion scaled(Quaternion q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

Quaternion sum(Quaternion a, Quaternion b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

Quaternion shorterArcPartner(Quaternion a, Quaternion b) { return Quaternion::dot(a, b) < 0.0f ? scaled(b, -1.0f) : b; }

// Rotation whose images of x, y and z are the orthonormal columns right, up and forward.
Quaternion fromBasis(Vector3 r, Vector3 u, Vector3 f) {
  const float trace = r.x + u.y + f.z;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = 2.0f * std::sqrt(trace + 1.0f);
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    const float s = 2.0f * std::sqrt(1.0f + r.x - u.y - f.z);
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    const float s = 2.0f * std::sqrt(1.0f + u.y - r.x - f.z);
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    const float s = 2.0f * std::sqrt(1.0f + f.z - r.x - u.y);
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return q.normalized();
}

}  // namespace

Vector2 Vector2::lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * math::clamp01(t); }

Vector3 Vector3::lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * math::clamp01(t); }

Quaternion Quaternion::euler(float xDegrees, float yDegrees, float zDegrees) {
  // Half angles in double so that multiples of 90 degrees land as exactly as float allows.
  const double half = 3.14159265358979323846 / 360.0;
  const double sx = std::sin(xDegrees * half), cx = std::cos(xDegrees * half);
  const double sy = std::sin(yDegrees * half), cy = std::cos(yDegrees * half);
  const double sz = std::sin(zDegrees * half), cz = std::cos(zDegrees * half);
  // yaw * pitch * roll, expanded.
  return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Quaternion Quaternion::angleAxis(float angleDegrees, Vector3 axis) {
  const Vector3 n = axis.normalized();
  if (n == Vector3::zero()) {
    return identity();
  }
  const float halfRadians = angleDegrees * math::deg2Rad * 0.5f;
  const float s = std::sin(halfRadians);
  return {n.x * s, n.y * s, n.z * s, std::cos(halfRadians)};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero()) {
    return identity();
  }
  Vector3 right = Vector3::cross(up.normalized(), f).normalized();
  if (right == Vector3::zero()) {
    // The given up is unusable: keep the world level, and looking straight up or down
    // is a pure pitch from the unrotated frame.
    right = Vector3::cross(Vector3::up(), f).normalized();
    if (right == Vector3::zero()) {
      right = Vector3::right();
    }
  }
  const Vector3 u = Vector3::cross(f, right).normalized();
  return fromBasis(Vector3::cross(u, f), u, f);
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
  t = math::clamp01(t);
  a = a.normalized();
  b = shorterArcPartner(a, b.normalized());
  const float cosine = dot(a, b);
  if (cosine > slerpLinearThreshold) {
    return sum(scaled(a, 1.0f - t), scaled(b, t)).normalized();
  }
  const float theta = std::acos(cosine);
  const float sine = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / sine;
  const float wb = std::sin(t * theta) / sine;
  return sum(scaled(a, wa), scaled(b, wb)).normalized();
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
  t = math::clamp01(t);
  b = shorterArcPartner(a, b);
  return sum(scaled(a, 1.0f - t), scaled(b, t)).normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) {
  // atan2 of the relative rotation keeps small angles exact where acos of the dot would not,
  // and is indifferent to the lengths of a and b.
  const Quaternion r = a.inverse() * b;
  const float sine = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * std::atan2(sine, std::fabs(r.w)) * math::rad2Deg;
}

Vector3 Quaternion::eulerAngles() const {
  // Matrix entries of yaw * pitch * roll from the homogeneous form, so a slightly
  // non-unit quaternion still decodes to its rotation; double keeps the poles precise.
  const double qx = x, qy = y, qz = z, qw = w;
  const double n = qx * qx + qy * qy + qz * qz + qw * qw;
  if (!(n > 0.0)) {
    return Vector3::zero();
  }
  const double m02 = 2.0 * (qx * qz + qw * qy) / n;
  const double m22 = (qw * qw - qx * qx - qy * qy + qz * qz) / n;
  const double m12 = 2.0 * (qy * qz - qw * qx) / n;
  const double m10 = 2.0 * (qx * qy + qw * qz) / n;
  const double m11 = (qw * qw - qx * qx + qy * qy - qz * qz) / n;
  const double cosPitch = std::hypot(m02, m22);
  const double pitch = std::atan2(-m12, cosPitch);
  if (cosPitch < gimbalLockCosine) {
    const double m00 = (qw * qw + qx * qx - qy * qy - qz * qz) / n;
    const double m20 = 2.0 * (qx * qz - qw * qy) / n;
    return {wrapDegrees(pitch), wrapDegrees(std::atan2(-m20, m00)), 0.0f};
  }
  return {wrapDegrees(pitch), wrapDegrees(std::atan2(m02, m22)), wrapDegrees(std::atan2(m10, m11))};
}

Quaternion Quaternion::normalized() const {
  const float length = std::sqrt(dot(*this, *this));
  // Also catches NaN: a rotation that cannot be recovered becomes no rotation.
  if (!(length > 1e-12f)) {
    return identity();
  }
  return scaled(*this, 1.0f / length);
}

Color Color::lerp(Color a, Color b, float t) {
  return {math::lerp(a.r, b.r, t), math::lerp(a.g, b.g, t), math::lerp(a.b, b.b, t), math::lerp(a.a, b.a, t)};
}

}  // namespace cd

#pragma once
// Small value types of the engine: vectors, quaternions and colours.
// Units: positions in metres, angles in degrees unless a name says radians.
// The coordinate frame is left-handed with y up and z forward.

#include <cmath>

namespace cd {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return a * s; }
  friend constexpr bool operator==(Vector2, Vector2) = default;

  static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  /// Unit vector of the same direction; the zero vector for vectors shorter than 1e-5.
  Vector2 normalized() const {
    const float length = magnitude();
    return length < 1e-5f ? Vector2{} : *this * (1.0f / length);
  }
  /// Componentwise a + (b - a) * t with t clamped to [0, 1].
  static Vector2 lerp(Vector2 a, Vector2 b, float t);
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return a * s; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  constexpr Vector3& operator+=(Vector3 b) { return *this = *this + b; }
  constexpr Vector3& operator-=(Vector3 b) { return *this = *this - b; }
  friend constexpr bool operator==(Vector3, Vector3) = default;

  static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  float magnitude() const { return std::sqrt(dot(*this, *this)); }
  constexpr float sqrMagnitude() const { return dot(*this, *this); }
  /// Unit vector of the same direction; the zero vector for vectors shorter than 1e-5.
  Vector3 normalized() const {
    const float length = magnitude();
    return length < 1e-5f ? zero() : *this / length;
  }
  static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  /// a + (b - a) * t with t clamped to [0, 1].
  static Vector3 lerp(Vector3 a, Vector3 b, float t);
};

/// A rotation as a unit quaternion. Euler angles are in degrees and are applied
/// z first, then x, then y (roll, pitch, yaw), each about the fixed world axes.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
  /// Rotation of angleDegrees about axis (which need not be unit length; a zero axis gives identity).
  static Quaternion angleAxis(float angleDegrees, Vector3 axis);
  /// Rotation whose forward (+z) points along forward and whose up is as close to up as it can be.
  /// A zero forward gives identity; a forward parallel to up picks a stable perpendicular.
  static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
  /// Spherical blend along the shorter arc, t clamped to [0, 1].
  static Quaternion slerp(Quaternion a, Quaternion b, float t);
  /// Linear blend along the shorter arc, normalised, t clamped to [0, 1].
  static Quaternion lerp(Quaternion a, Quaternion b, float t);
  static constexpr float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Angle in degrees between two rotations, 0..180.
  static float angle(Quaternion a, Quaternion b);

  /// Euler angles in degrees, each in [0, 360), such that euler(eulerAngles()) is this rotation.
  Vector3 eulerAngles() const;
  Quaternion normalized() const;
  Quaternion inverse() const { return {-x, -y, -z, w}; }

  friend Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = 2.0f * Vector3::cross(u, v);
    return v + q.w * t + Vector3::cross(u, t);
  }
  friend constexpr bool operator==(Quaternion, Quaternion) = default;
};

/// Colour with four channels, each 0..1 (not clamped by the type).
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  friend constexpr bool operator==(Color, Color) = default;
  /// Channelwise blend with t clamped to [0, 1].
  static Color lerp(Color a, Color b, float t);
};

namespace math {
inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float deg2Rad = pi / 180.0f;
inline constexpr float rad2Deg = 180.0f / pi;
constexpr float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
/// True when a and b differ by less than tolerance.
inline bool approximately(float a, float b, float tolerance = 1e-5f) { return std::fabs(a - b) < tolerance; }
}  // namespace math

}  // namespace cd

#pragma once
// A camera path: a smooth closed curve through points that the scene lays out, and a
// position along it from 0 to 1 that places a camera object on the curve, facing a target.

#include <cstddef>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"

namespace cd {

/// Moves a camera object along a closed centripetal Catmull-Rom curve through its points,
/// by a position from 0 to 1 measured along the curve's length, so equal steps of position
/// are equal distances. Position 0 and position 1 are both the first point, reached from
/// either side of the loop; positions outside 0..1 are held at the nearer end, which makes
/// the ends hard stops.
///
/// The camera object is the one set with setCameraObject, or else the path's own object. It
/// is placed (world position and rotation) whenever the position or the points change, and
/// again every after-all step, so it follows a moving look-at object. With no points nothing
/// is placed; with one point the camera sits on it.
///
/// The path keeps its own copy of the points and its tables for as long as it lives. The
/// camera and look-at objects are handles: the path does not own them, and either may be
/// destroyed first.
class CameraPath : public Behaviour {
 public:
  /// Control points in world space, metres, in the order the curve visits them. Builds the
  /// curve and its length table here, once (this allocates); moving along it later does not.
  /// Points that are not all finite are refused with an error line, keeping the old ones.
  void setPoints(std::vector<Vector3> points);
  const std::vector<Vector3>& points() const { return points_; }

  /// The object to place; a null handle (the default) means the path's own object. A camera
  /// object that is gone is not placed.
  void setCameraObject(GameObject camera);
  GameObject cameraObject() const;

  /// Faces the camera toward a fixed world point (metres), in place of any object. The
  /// default target is the origin.
  void setLookAt(Vector3 worldPoint);
  /// Faces the camera toward this object's world position while it exists, and toward the
  /// last point set with setLookAt once it is gone.
  void setLookAt(GameObject target);
  /// The world point the camera faces now.
  Vector3 lookAtPoint() const;

  /// The current position along the path, 0..1.
  float position() const { return position_; }
  /// Sets the position, held within 0..1, and places the camera there at once.
  void setPosition(float position);

  /// The curve's world point at a position (held within 0..1); the origin without points.
  Vector3 pointAt(float position) const;
  /// Length of the closed curve, metres, as measured by its length table.
  float length() const { return length_; }

  void start() override;
  void lateUpdate() override;
  void describe(FieldWriter& out) const override;

 private:
  /// One span between two consecutive points, as a cubic a u^3 + b u^2 + c u + d, u in 0..1.
  struct Span {
    Vector3 a, b, c, d;
    Vector3 at(float u) const { return ((a * u + b) * u + c) * u + d; }
  };
  static constexpr std::size_t samplesPerSpan = 32;

  void place();

  std::vector<Vector3> points_;
  std::vector<Span> spans_;
  /// The curve's length up to sample i; samples run evenly in u over every span in turn.
  std::vector<float> lengths_;
  float length_ = 0.0f;
  float position_ = 0.0f;
  GameObject camera_;
  GameObject lookAtObject_;
  Vector3 lookAtPoint_;
};

}  // namespace cd

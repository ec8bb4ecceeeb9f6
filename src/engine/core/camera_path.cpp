#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/path.h"

namespace cd {

namespace {

// Centripetal spacing of the knots: it keeps the curve from looping or cusping at sharp
// turns. Coincident points get a tiny interval instead of a division by zero.
float knotInterval(Vector3 from, Vector3 to) { return std::max(std::sqrt(Vector3::distance(from, to)), 1e-4f); }

}  // namespace

void CameraPath::setPoints(std::vector<Vector3> points) {
  for (const Vector3& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      Log::error("camera path \"" + gameObject().name() + "\": a point is not a finite position; points not changed");
      return;
    }
  }
  points_ = std::move(points);
  spans_.clear();
  lengths_.clear();
  length_ = 0.0f;
  const std::size_t n = points_.size();
  if (n >= 2) {
    spans_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const Vector3 p0 = points_[(i + n - 1) % n];
      const Vector3 p1 = points_[i];
      const Vector3 p2 = points_[(i + 1) % n];
      const Vector3 p3 = points_[(i + 2) % n];
      const float d0 = knotInterval(p0, p1);
      const float d1 = knotInterval(p1, p2);
      const float d2 = knotInterval(p2, p3);
      // Tangents of the non-uniform curve, scaled to a span parameter running 0..1.
      const Vector3 m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
      const Vector3 m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
      spans_.push_back({(p1 - p2) * 2.0f + m1 + m2, (p2 - p1) * 3.0f - m1 * 2.0f - m2, m1, p1});
    }
    lengths_.reserve(n * samplesPerSpan + 1);
    lengths_.push_back(0.0f);
    Vector3 previous = points_[0];
    for (const Span& span : spans_) {
      for (std::size_t k = 1; k <= samplesPerSpan; ++k) {
        const Vector3 p = span.at(static_cast<float>(k) / static_cast<float>(samplesPerSpan));
        length_ += Vector3::distance(previous, p);
        lengths_.push_back(length_);
        previous = p;
      }
    }
  }
  place();
}

void CameraPath::setCameraObject(GameObject camera) {
  camera_ = camera;
  place();
}

GameObject CameraPath::cameraObject() const { return camera_.id() == Id{} ? gameObject() : camera_; }

void CameraPath::setLookAt(Vector3 worldPoint) {
  lookAtPoint_ = worldPoint;
  lookAtObject_ = {};
  place();
}

void CameraPath::setLookAt(GameObject target) {
  lookAtObject_ = target;
  place();
}

Vector3 CameraPath::lookAtPoint() const { return lookAtObject_ ? lookAtObject_.position() : lookAtPoint_; }

void CameraPath::setPosition(float position) {
  if (std::isnan(position)) return;
  position_ = math::clamp01(position);
  place();
}

Vector3 CameraPath::pointAt(float position) const {
  if (points_.empty()) return Vector3::zero();
  if (spans_.empty() || length_ <= 0.0f) return points_[0];
  const float target = math::clamp01(position) * length_;
  // The sample interval that holds the target length, then the span parameter within it
  // whose chord from the interval's start is the length still wanted. Halving the interval
  // keeps the spacing even where the curve turns sharply or slows to a stop.
  const auto upper = std::upper_bound(lengths_.begin() + 1, lengths_.end() - 1, target);
  const auto k = static_cast<std::size_t>(upper - lengths_.begin());
  const std::size_t span = std::min((k - 1) / samplesPerSpan, spans_.size() - 1);
  const Span& curve = spans_[span];
  const float step = 1.0f / static_cast<float>(samplesPerSpan);
  float lo = static_cast<float>(k - 1 - span * samplesPerSpan) * step;
  float hi = lo + step;
  const Vector3 start = curve.at(lo);
  const float wanted = target - lengths_[k - 1];
  for (int i = 0; i < 16; ++i) {
    const float mid = (lo + hi) * 0.5f;
    (Vector3::distance(start, curve.at(mid)) < wanted ? lo : hi) = mid;
  }
  return curve.at((lo + hi) * 0.5f);
}

void CameraPath::start() { place(); }

void CameraPath::lateUpdate() { place(); }

void CameraPath::place() {
  GameObject camera = cameraObject();
  if (!camera || points_.empty()) return;
  const Vector3 at = pointAt(position_);
  camera.setPosition(at);
  const Vector3 toTarget = lookAtPoint() - at;
  // A target on the camera itself gives no direction; the camera keeps the one it had.
  if (toTarget.sqrMagnitude() > 1e-10f) camera.setRotation(Quaternion::lookRotation(toTarget));
}

void CameraPath::describe(FieldWriter& out) const {
  out.number("position", position_);
  out.integer("points", static_cast<std::int64_t>(points_.size()));
  out.object("cameraObject", cameraObject());
  out.vector("lookAt", lookAtPoint());
}

}  // namespace cd

#include <algorithm>
#include <cmath>

#include "platform/time.h"
#include "platform/vehicle.h"

namespace cd {

namespace {
// A mark grows by whole segments of at least this length, so a slow slide does not fill the ring.
constexpr float segmentLength = 0.3f;  // m
// Marks float this far above the ground so they do not flicker into it.
constexpr float markHeight = 0.02f;  // m
// A mark starts faint at the wheel's start slip and is at full intensity from this slip on.
constexpr float fullMarkSlip = 0.5f;
constexpr float faintestMark = 0.2f;
// Ground this far off the plane the mark lies on is another surface (a kerb's top, the road
// below it): the mark ends rather than cut through the side between them. A bend in one
// surface, a ramp's foot, stays well under it over a segment.
constexpr float stepHeight = 0.02f;  // m

bool stepsBetween(Vector3 from, Vector3 fromNormal, Vector3 to, Vector3 toNormal) {
  const Vector3 d = to - from;
  return std::min(std::fabs(Vector3::dot(d, fromNormal)), std::fabs(Vector3::dot(d, toNormal))) > stepHeight;
}
}  // namespace

SkidMarks::SkidMarks(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
  segments_.reserve(capacity_);
}

void SkidMarks::add(Vector3 start, Vector3 end, Vector3 normal, float intensity) {
  const SkidSegment segment{start, end, normal, width, math::clamp01(intensity), Time::time()};
  if (segments_.size() < capacity_) {
    segments_.push_back(segment);
  } else {
    segments_[next_] = segment;
  }
  next_ = (next_ + 1) % capacity_;
}

float SkidMarks::opacity(const SkidSegment& segment) const {
  const float age = static_cast<float>(Time::time() - segment.laidAt);
  return fadeTime > 0.0f ? segment.intensity * math::clamp01(1.0f - age / fadeTime) : 0.0f;
}

std::size_t SkidMarks::visibleCount() const {
  return static_cast<std::size_t>(
      std::count_if(segments_.begin(), segments_.end(), [this](const SkidSegment& s) { return opacity(s) > 0.0f; }));
}

void SkidMarks::describe(FieldWriter& out) const {
  out.integer("segments", static_cast<std::int64_t>(segments_.size()));
  out.integer("visible", static_cast<std::int64_t>(visibleCount()));
}

void VehicleController::layMarks(Wheel& w) {
  SkidMarks* marks = skidMarks_.get();
  if (!marks || !w.slipping()) {
    w.marking_ = false;
    return;
  }
  const Vector3 point = w.hit_.point + w.hit_.normal * markHeight;
  if (!w.marking_ || stepsBetween(w.lastMark_, w.lastMarkNormal_, point, w.hit_.normal)) {
    w.marking_ = true;
    w.lastMark_ = point;
    w.lastMarkNormal_ = w.hit_.normal;
    return;
  }
  if (Vector3::distance(point, w.lastMark_) < segmentLength) return;
  const float slip = std::max(w.sidewaysSlip_, w.forwardSlip_);
  const float share = math::clamp01((slip - w.startSlip) / (fullMarkSlip - w.startSlip));
  marks->add(w.lastMark_, point, w.hit_.normal, math::lerp(faintestMark, 1.0f, share));
  w.lastMark_ = point;
  w.lastMarkNormal_ = w.hit_.normal;
}

}  // namespace cd

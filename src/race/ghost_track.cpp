/*
 * Keeps a run as samples in time order, gives the car's pose at a chosen moment by blending the
 * two samples around it, and packs the run into few bytes. Packing rounds nine channels to whole
 * numbers, predicts each from the two samples before, and stores only the miss as a
 * variable-length number. Unpacking repeats the same predictions on the whole numbers it has
 * rebuilt, so units, channel order and predicted must match on both sides. A checksum ends the
 * bytes and is tested before a sample is read.
 */
#include "race/ghost_track.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "race/checksum.h"

namespace cd {

namespace {

constexpr std::array<std::uint8_t, 4> magic{'C', 'D', 'G', 'T'};
constexpr double positionUnit = 1000.0;   // per metre: millimetres
constexpr double rotationUnit = 32767.0;  // per quaternion unit
constexpr double timeUnit = 1.0e6;        // per second: microseconds
// Far beyond a race's physics steps (a few minutes at 50 a second): a bigger count is damage.
constexpr std::uint64_t mostSamples = 100000;
// The score has to stay last: predicted recognises it as channel channels - 1.
constexpr int channels = 9;  // x y z, qx qy qz qw, time, score
using Quantised = std::array<std::int64_t, channels>;

// Folds the sign into the lowest bit so that small misses either way stay small: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t unzigzag(std::uint64_t u) { return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1); }

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
void putVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

// Moves `at` past the bytes it reads. Fails when the number runs into `end`, or when a tenth byte
// still announces another.
bool getVarint(const std::vector<std::uint8_t>& in, std::size_t& at, std::size_t end, std::uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at >= end) return false;
    const std::uint8_t byte = in[at++];
    v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

std::int64_t quantise(double v, double unit) { return static_cast<std::int64_t>(std::llround(v * unit)); }

/// A sample's channels as whole numbers of their units.
Quantised quantised(const GhostSample& s) {
  return {
      quantise(s.position.x, positionUnit), quantise(s.position.y, positionUnit), quantise(s.position.z, positionUnit),
      quantise(s.rotation.x, rotationUnit), quantise(s.rotation.y, rotationUnit), quantise(s.rotation.z, rotationUnit),
      quantise(s.rotation.w, rotationUnit), quantise(s.time, timeUnit),           s.score};
}

GhostSample sampleOf(const Quantised& q) {
  GhostSample s;
  s.position = {static_cast<float>(static_cast<double>(q[0]) / positionUnit),
                static_cast<float>(static_cast<double>(q[1]) / positionUnit),
                static_cast<float>(static_cast<double>(q[2]) / positionUnit)};
  // Rounding the four parts separately leaves a length slightly off 1, so the rotation is
  // normalized again.
  s.rotation = Quaternion{static_cast<float>(static_cast<double>(q[3]) / rotationUnit),
                          static_cast<float>(static_cast<double>(q[4]) / rotationUnit),
                          static_cast<float>(static_cast<double>(q[5]) / rotationUnit),
                          static_cast<float>(static_cast<double>(q[6]) / rotationUnit)}
                   .normalized();
  s.time = static_cast<float>(static_cast<double>(q[7]) / timeUnit);
  s.score = static_cast<std::int32_t>(q[8]);
  return s;
}

/// What the two samples before predict: the motion carried on (the score only held).
std::int64_t predicted(int channel, std::size_t i, const Quantised& last, const Quantised& beforeLast) {
  if (i == 0) return 0;
  const auto c = static_cast<std::size_t>(channel);
  if (i == 1 || channel == channels - 1) return last[c];
  return 2 * last[c] - beforeLast[c];
}

}  // namespace

void GhostTrack::add(const GhostSample& sample) {
  // Keeps time strictly rising. Written as a negation so that a NaN time, for which the comparison
  // is false, is dropped as well.
  if (!samples_.empty() && !(sample.time > samples_.back().time)) return;
  GhostSample s = sample;
  // A quaternion and its negative are one rotation: the track keeps to one side, so that it
  // changes little from step to step.
  if (!samples_.empty() && Quaternion::dot(s.rotation, samples_.back().rotation) < 0.0f) {
    s.rotation = {-s.rotation.x, -s.rotation.y, -s.rotation.z, -s.rotation.w};
  }
  samples_.push_back(s);
}

// Outside the recorded span the first or last sample is held; an empty track gives a default
// sample.
GhostSample GhostTrack::at(float t) const {
  if (samples_.empty()) return {};
  if (t <= samples_.front().time) return samples_.front();
  if (t >= samples_.back().time) return samples_.back();
  // The first sample later than t. The two returns above ensure that it exists and has one before
  // it.
  const auto next = std::upper_bound(samples_.begin(), samples_.end(), t,
                                     [](float time, const GhostSample& s) { return time < s.time; });
  const GhostSample& b = *next;
  const GhostSample& a = *(next - 1);
  // With samples at 1.00 and 1.02 s, t = 1.015 gives 0.75. The divisor is above zero because b
  // lies after t and a does not.
  const float f = (t - a.time) / (b.time - a.time);
  GhostSample s;
  s.time = t;
  s.position = Vector3::lerp(a.position, b.position, f);
  s.rotation = Quaternion::slerp(a.rotation, b.rotation, f);
  // The score is not blended: it steps up when the next sample's time is reached.
  s.score = a.score;
  return s;
}

std::vector<std::uint8_t> GhostTrack::encode() const {
  std::vector<std::uint8_t> out;
  encodeInto(out);
  return out;
}

void GhostTrack::encodeInto(std::vector<std::uint8_t>& out) const {
  // Replaces whatever the buffer held, so a caller can use one buffer again and again.
  out.assign(magic.begin(), magic.end());
  out.push_back(format);
  putVarint(out, samples_.size());
  Quantised beforeLast{};
  Quantised last{};
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const Quantised q = quantised(samples_[i]);
    for (int c = 0; c < channels; ++c) {
      putVarint(out, zigzag(q[static_cast<std::size_t>(c)] - predicted(c, i, last, beforeLast)));
    }
    // beforeLast must take the old value before last is overwritten.
    beforeLast = last;
    last = q;
  }
  const std::uint32_t sum = fnv1a32(out.data(), out.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(sum >> shift));
}

std::optional<GhostTrack> GhostTrack::decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
  // At least nine bytes: the mark, the format and the checksum. Without this test the subtraction
  // for `end` could wrap around.
  if (bytes.size() < magic.size() + 1 + 4 || !std::equal(magic.begin(), magic.end(), bytes.begin())) {
    error = "not a ghost track";
    return std::nullopt;
  }
  if (bytes[magic.size()] != format) {
    error = "a ghost track of format " + std::to_string(bytes[magic.size()]) + "; this build reads format " +
            std::to_string(format);
    return std::nullopt;
  }
  const std::size_t end = bytes.size() - 4;
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<std::uint32_t>(bytes[end + static_cast<std::size_t>(i)]) << (8 * i);
  if (stored != fnv1a32(bytes.data(), end)) {
    error = "the ghost track is damaged (its checksum does not match)";
    return std::nullopt;
  }
  std::size_t at = magic.size() + 1;
  std::uint64_t count = 0;
  // The limit is checked before the count sizes the vector below, so a damaged count cannot ask
  // for an enormous allocation.
  if (!getVarint(bytes, at, end, count) || count > mostSamples) {
    error = "the ghost track is damaged (its length)";
    return std::nullopt;
  }
  std::vector<Quantised> q(static_cast<std::size_t>(count));
  const Quantised none{};
  for (std::size_t i = 0; i < q.size(); ++i) {
    // Predicting from the rebuilt whole numbers, not from floats, keeps rounding errors from
    // adding up along the track.
    const Quantised& last = i > 0 ? q[i - 1] : none;
    const Quantised& beforeLast = i > 1 ? q[i - 2] : none;
    for (int c = 0; c < channels; ++c) {
      std::uint64_t residual = 0;
      if (!getVarint(bytes, at, end, residual)) {
        error = "the ghost track is cut short";
        return std::nullopt;
      }
      q[i][static_cast<std::size_t>(c)] = predicted(c, i, last, beforeLast) + unzigzag(residual);
    }
  }
  // The last sample must finish exactly where the checksum begins; anything left over means that
  // the count and the data disagree.
  if (at != end) {
    error = "the ghost track is damaged (bytes after its last sample)";
    return std::nullopt;
  }
  GhostTrack track;
  for (const auto& s : q) track.samples_.push_back(sampleOf(s));
  return track;
}

}  // namespace cd

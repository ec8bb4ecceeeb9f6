#pragma once
// A race's path for its ghost: the car body's pose at every physics step and the score
// there, kept small. Positions are held to the millimetre and rotations to 1/32767 of a
// quaternion's unit, each predicted from the two samples before it so that only what the
// motion did not carry on is stored, as variable-length numbers: a 60 s race is about
// 27 KiB. The bytes carry a format version and a checksum; a damaged track is refused.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace cd {

struct GhostSample {
  float time = 0.0f;  ///< s of race time
  Vector3 position;   ///< m, world
  Quaternion rotation;
  std::int32_t score = 0;  ///< banked and pending points
};

class GhostTrack {
 public:
  static constexpr std::uint8_t format = 1;

  /// Appends a sample; one at or before the last sample's time is dropped.
  void add(const GhostSample& sample);
  /// Makes room for `count` samples at once, so that adding them allocates nothing.
  void reserve(std::size_t count) { samples_.reserve(count); }
  const std::vector<GhostSample>& samples() const { return samples_; }
  bool empty() const { return samples_.empty(); }

  /// The pose and score at race time `t`: poses interpolated between the samples either side,
  /// the score of the last sample at or before it; held at either end outside the track.
  GhostSample at(float t) const;

  /// The track as bytes, to be stored or moved.
  std::vector<std::uint8_t> encode() const;
  /// encode()'s bytes in place of what `out` held, in its room: no allocation when it has enough.
  void encodeInto(std::vector<std::uint8_t>& out) const;
  /// The track back from encode()'s bytes; nothing, with a one-line reason, for bytes that are
  /// not a ghost track, of another format, cut short or damaged.
  static std::optional<GhostTrack> decode(const std::vector<std::uint8_t>& bytes, std::string& error);

 private:
  std::vector<GhostSample> samples_;
};

}  // namespace cd

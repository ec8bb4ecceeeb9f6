/*
 * Records a computed drift as a ghost track, encodes and decodes it, and compares the result with
 * the formula it came from. Since drifting gives the true pose for any time, the tests can measure
 * error at the samples and between them. Further tests cover reading outside the recorded time,
 * refusal of damaged data, the exact bytes of the format and encoding without allocation.
 */
#include "race/ghost_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/allocation_count.h"

namespace cd {
namespace {

constexpr float step = 0.02f;  // s: the physics step the race samples at

/// A car drifting round a circle for 60 s, with the body's pitch and bounce of a real one.
GhostSample drifting(float t) {
  constexpr float radius = 12.0f;
  constexpr float speed = 13.0f;
  // Distance over radius gives the angle in radians. At 13 m/s on a 12 m circle a step covers 0.26
  // m and a lap takes about 5.8 s.
  const float angle = speed * t / radius;
  GhostSample s;
  s.time = t;
  s.position = {-115.0f + radius * std::cos(angle), 0.35f + 0.02f * std::sin(9.0f * t),
                -95.0f + radius * std::sin(angle)};
  // Nose 40 degrees inside the travel, rolling a little with the bounce.
  s.rotation = Quaternion::euler(1.5f * std::sin(9.0f * t), -angle * 57.29578f + 40.0f, 2.0f);
  // The cast drops the fraction: after one step 430 * 0.02 = 8.6 becomes 8.
  s.score = static_cast<std::int32_t>(430.0f * t);
  return s;
}

GhostTrack minuteOfDrift() {
  GhostTrack track;
  // Both ends are included, which makes 3001 samples. Times are computed from the index, so
  // rounding errors do not add up over the minute.
  for (int i = 0; i <= static_cast<int>(60.0f / step); ++i) track.add(drifting(static_cast<float>(i) * step));
  return track;
}

// Encoding may lose a little of position, rotation and time, within the limits below, but the
// score must come back exactly. 64 KiB over 3001 samples leaves under 22 bytes for each.
TEST(GhostTrack, AMinuteIsSmallAndComesBackWithinAMillimetre) {
  const GhostTrack track = minuteOfDrift();
  const std::vector<std::uint8_t> bytes = track.encode();
  EXPECT_LT(bytes.size(), 64u * 1024u) << bytes.size() << " bytes";
  std::string error;
  const auto back = GhostTrack::decode(bytes, error);
  ASSERT_TRUE(back) << error;
  // Must stop the test on a mismatch, because the loop uses the same index in both lists.
  ASSERT_EQ(back->samples().size(), track.samples().size());
  for (std::size_t i = 0; i < track.samples().size(); ++i) {
    const GhostSample& a = track.samples()[i];
    const GhostSample& b = back->samples()[i];
    EXPECT_LE((a.position - b.position).magnitude(), 0.001f) << "sample " << i;
    EXPECT_LE(Quaternion::angle(a.rotation, b.rotation), 0.05f) << "sample " << i;  // degrees
    EXPECT_NEAR(a.time, b.time, 1.0e-6f) << "sample " << i;
    EXPECT_EQ(a.score, b.score) << "sample " << i;
  }
}

// A straight line between two samples cuts the circle by about 0.26 * 0.26 / (8 * 12) = 0.0007 m,
// so the centimetre leaves room for the rounding of the encoded values.
TEST(GhostTrack, BetweenStepsItIsWithinACentimetreOfThePath) {
  std::string error;
  const auto track = GhostTrack::decode(minuteOfDrift().encode(), error);
  ASSERT_TRUE(track) << error;
  float worst = 0.0f;
  for (float t = 0.0f; t < 60.0f; t += 0.0137f) {  // frame times that fall anywhere in a step
    const GhostSample got = track->at(t);
    const GhostSample truth = drifting(t);
    worst = std::max(worst, (got.position - truth.position).magnitude());
    // A point of the body 2 m ahead of its middle: the nose, where a turn shows most.
    const Vector3 nose = got.rotation * Vector3{0.0f, 0.0f, 2.0f};
    const Vector3 trueNose = truth.rotation * Vector3{0.0f, 0.0f, 2.0f};
    // Measuring at the nose turns a rotation error into a distance: 0.05 degrees at 2 m is about
    // 1.7 mm.
    worst = std::max(worst, (nose - trueNose).magnitude());
  }
  EXPECT_LT(worst, 0.01f);
}

// Before the first sample the track holds the first position, and after the last one the last.
// Halfway, at 1.01, x is blended to 0.1 while the score stays at 10 until the sample at 1.02 is
// reached. An empty track can be read too and gives a score of 0.
TEST(GhostTrack, HoldsItsEndsAndTheScoreOfTheStepReached) {
  GhostTrack track;
  track.add({1.0f, {0, 0, 0}, Quaternion::identity(), 10});
  track.add({1.02f, {0.2f, 0, 0}, Quaternion::identity(), 30});
  track.add({1.02f, {9.0f, 0, 0}, Quaternion::identity(), 99});  // not after the last: dropped
  EXPECT_EQ(track.samples().size(), 2u);
  EXPECT_EQ(track.at(0.0f).position, (Vector3{0, 0, 0}));
  EXPECT_EQ(track.at(5.0f).position, (Vector3{0.2f, 0, 0}));
  EXPECT_NEAR(track.at(1.01f).position.x, 0.1f, 1e-5f);
  EXPECT_EQ(track.at(1.01f).score, 10);
  EXPECT_EQ(track.at(1.02f).score, 30);
  EXPECT_EQ(GhostTrack{}.at(3.0f).score, 0);
}

TEST(GhostTrack, RefusesWhatIsNotAWholeTrackOfItsFormat) {
  const std::vector<std::uint8_t> good = minuteOfDrift().encode();
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
    const char* says;
  };
  // The change to byte 4 must be reported as a format and not as damage, so the format has to be
  // examined first. The last two rows leave the start intact and must be caught by what follows
  // it.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "not a ghost track"},
      {"another file", [](auto& b) { b[0] = 'X'; }, "not a ghost track"},
      {"another format", [](auto& b) { b[4] = 2; }, "of format 2"},
      {"one bit flipped", [](auto& b) { b[b.size() / 2] ^= 0x10; }, "damaged"},
      {"cut short", [](auto& b) { b.resize(b.size() / 3); }, "damaged"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.change(bytes);
    std::string error;
    EXPECT_FALSE(GhostTrack::decode(bytes, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

// Pins the encoder's output byte for byte. A failure here means that tracks written from now on
// differ from those already kept, even if encoding and decoding still agree with each other.
TEST(GhostTrack, KeepsItsBytesSoThatKeptGhostsStillRead) {
  GhostTrack track;
  track.add({0.02f, {1.0f, 2.0f, 3.0f}, Quaternion::identity(), 0});
  track.add({0.04f, {1.5f, 2.0f, 3.25f}, Quaternion::identity(), 5});
  track.add({0.06f, {2.25f, 1.875f, 3.5f}, Quaternion{0.0f, 0.70710677f, 0.0f, 0.70710677f}, 5});
  const std::vector<std::uint8_t> kept = {
      0x43, 0x44, 0x47, 0x54, 0x01, 0x03, 0xd0, 0x0f, 0xa0, 0x1f, 0xf0, 0x2e, 0x00, 0x00, 0x00, 0xfe, 0xff, 0x03,
      0xc0, 0xb8, 0x02, 0x00, 0xe8, 0x07, 0x00, 0xf4, 0x03, 0x00, 0x00, 0x00, 0x00, 0xc0, 0xb8, 0x02, 0x0a, 0xf4,
      0x03, 0xf9, 0x01, 0x00, 0x00, 0x84, 0xea, 0x02, 0x00, 0xf9, 0x95, 0x01, 0x00, 0x00, 0xd7, 0xe0, 0xec, 0x33};
  EXPECT_EQ(track.encode(), kept);
}

TEST(GhostTrack, EncodingIntoABufferWithRoomReplacesItsBytesWithoutAllocating) {
  const GhostTrack track = minuteOfDrift();
  const std::vector<std::uint8_t> bytes = track.encode();
  // Longer than needed and filled with a marker value, so equality below shows that the buffer was
  // cut to size and its old contents replaced.
  std::vector<std::uint8_t> buffer(bytes.size() + 100, 0xab);
  long made = 0;
  {
    // The inner scope keeps the count to encodeInto alone, away from whatever the checks allocate.
    test::AllocationCount count;
    track.encodeInto(buffer);
    made = count.count();
  }
  EXPECT_EQ(made, 0);
  EXPECT_EQ(buffer, bytes);
}

}  // namespace
}  // namespace cd

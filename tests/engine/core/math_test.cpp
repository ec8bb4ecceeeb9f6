/*
 * Checks the vector, colour and quaternion maths against tables of inputs and expected results.
 * The helpers at the top decide what counts as equal: near compares component by component,
 * sameRotation also accepts the negated quaternion, and sameAngles compares degrees around the
 * circle. They return an AssertionResult, so a failure prints the values. Throughout, x points
 * right, y up and z forward, euler takes pitch, yaw and roll in degrees, and a product of
 * quaternions applies its right operand first.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace cd {
namespace {

// An absolute bound, suited to values around one: floats just above 1 are about 1.2e-7 apart,
// which leaves room for some eighty rounding steps.
constexpr float tolerance = 1e-5f;

// Nine significant digits are enough to tell any two different floats apart in a failure message.
std::string show(Vector3 v) {
  std::ostringstream out;
  out << std::setprecision(9) << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return out.str();
}

std::string show(Quaternion q) {
  std::ostringstream out;
  out << std::setprecision(9) << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
  return out.str();
}

::testing::AssertionResult near(Vector3 actual, Vector3 expected, float tol = tolerance) {
  const Vector3 d = actual - expected;
  // A NaN in any component makes its comparison false, so it ends in the failure below.
  if (std::fabs(d.x) < tol && std::fabs(d.y) < tol && std::fabs(d.z) < tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << show(actual) << " is not within " << tol << " of " << show(expected);
}

// Sign counts here: the identity and its negation are 2 apart in w, though they turn vectors
// alike.
float largestDifference(Quaternion a, Quaternion b) {
  return std::fmax(std::fmax(std::fabs(a.x - b.x), std::fabs(a.y - b.y)),
                   std::fmax(std::fabs(a.z - b.z), std::fabs(a.w - b.w)));
}

::testing::AssertionResult near(Quaternion actual, Quaternion expected, float tol = tolerance) {
  if (largestDifference(actual, expected) < tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << show(actual) << " is not within " << tol << " of " << show(expected);
}

// q and -q are the same rotation.
::testing::AssertionResult sameRotation(Quaternion actual, Quaternion expected, float tol = tolerance) {
  const Quaternion negated{-expected.x, -expected.y, -expected.z, -expected.w};
  // The nearer of the two signs decides. For (0, 0, 0, 1) against (0, 0, 0, -1) the gaps are 2 and
  // 0, so the pair passes.
  if (std::fmin(largestDifference(actual, expected), largestDifference(actual, negated)) < tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << show(actual) << " is not the rotation " << show(expected);
}

::testing::AssertionResult isUnit(Quaternion q) {
  const float length = std::sqrt(Quaternion::dot(q, q));
  if (std::fabs(length - 1.0f) < tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << show(q) << " has length " << length;
}

// Angles compared on the circle, so 359.9999 and 0 agree.
::testing::AssertionResult sameAngles(Vector3 actual, Vector3 expected, float tol) {
  const float parts[3][2] = {{actual.x, expected.x}, {actual.y, expected.y}, {actual.z, expected.z}};
  for (const auto& part : parts) {
    // The shorter way round is what counts: 359 against 1 gives d = 358, and 360 - 358 leaves a
    // gap of 2.
    const float d = std::fmod(std::fabs(part[0] - part[1]), 360.0f);
    if (std::fmin(d, 360.0f - d) >= tol) {
      return ::testing::AssertionFailure() << show(actual) << " are not the angles " << show(expected);
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult inDegreeRange(Vector3 angles) {
  for (float a : {angles.x, angles.y, angles.z}) {
    // Written as a negated range so that NaN fails too. The sign test catches -0, which passes a
    // >= 0.
    if (!(a >= 0.0f && a < 360.0f) || std::signbit(a)) {
      return ::testing::AssertionFailure() << show(angles) << " leaves [0, 360)";
    }
  }
  return ::testing::AssertionSuccess();
}

Quaternion negate(Quaternion q) { return {-q.x, -q.y, -q.z, -q.w}; }

Quaternion times(Quaternion q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

const Vector3 right = Vector3::right();
const Vector3 up = Vector3::up();
const Vector3 forward = Vector3::forward();
const Vector3 left{-1, 0, 0};
const Vector3 down{0, -1, 0};
const Vector3 back{0, 0, -1};

TEST(Vector3Test, NormalizedIsUnitOrZeroBelowTheThreshold) {
  struct Case {
    Vector3 v;
    Vector3 expected;
  };
  // The rows fence in the threshold: a length of 2e-5 still normalises to a unit vector, while
  // 1e-6 already yields zero.
  const std::vector<Case> cases = {
      {{3, 4, 0}, {0.6f, 0.8f, 0}},
      {{0, -2e-5f, 0}, {0, -1, 0}},
      {{1e-6f, 0, 0}, {0, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}},
      {{-1e4f, 1e4f, 0}, {-0.70710678f, 0.70710678f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.v));
    EXPECT_TRUE(near(c.v.normalized(), c.expected));
  }
}

TEST(LerpTest, EveryTypeClampsT) {
  struct Case {
    float t;
    float expectedFraction;
  };
  const std::vector<Case> cases = {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {2, 1}, {1e9f, 1}};
  const Vector2 a2{1, -2}, b2{5, 6};
  const Vector3 a3{1, -2, 3}, b3{5, 6, -1};
  const Color ac{0, 0.5f, 1, 1}, bc{1, 0.5f, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    // The expected values use the clamped fraction. At t = 0.25 the vectors' x is 1 + 4 * 0.25 =
    // 2; at t = 2 the fraction stays 1 and x stops at 5.
    const float f = c.expectedFraction;
    const Vector2 v2 = Vector2::lerp(a2, b2, c.t);
    EXPECT_NEAR(v2.x, 1 + 4 * f, tolerance);
    EXPECT_NEAR(v2.y, -2 + 8 * f, tolerance);
    EXPECT_TRUE(near(Vector3::lerp(a3, b3, c.t), {1 + 4 * f, -2 + 8 * f, 3 - 4 * f}));
    const Color col = Color::lerp(ac, bc, c.t);
    EXPECT_NEAR(col.r, f, tolerance);
    EXPECT_NEAR(col.g, 0.5f, tolerance);
    EXPECT_NEAR(col.b, 1 - f, tolerance);
    EXPECT_NEAR(col.a, 1 - f, tolerance);
  }
}

TEST(QuaternionTest, EulerFollowsTheLeftHandedYUpFrame) {
  struct Case {
    const char* name;
    // Pitch in x, yaw in y, roll in z; they are applied in the order z, x, y.
    Vector3 degrees;
    Vector3 v;
    Vector3 expected;
  };
  // In the row "roll before pitch", the roll takes right to up and the pitch then takes up to
  // forward. Pitching first would leave right where it is, and the roll would end at up instead.
  const std::vector<Case> cases = {
      {"yaw right", {0, 90, 0}, forward, right},
      {"yaw left", {0, -90, 0}, forward, left},
      {"yaw turns right to back", {0, 90, 0}, right, back},
      {"turn around", {0, 180, 0}, forward, back},
      {"pitch nose down", {90, 0, 0}, forward, down},
      {"pitch nose up", {-90, 0, 0}, forward, up},
      {"pitch tips up forward", {90, 0, 0}, up, forward},
      {"roll right wing up", {0, 0, 90}, right, up},
      {"roll leaves forward", {0, 0, 90}, forward, forward},
      // The order cases: each answer differs when the axes are applied in another order.
      {"roll before pitch", {90, 0, 90}, right, forward},
      {"roll before yaw", {0, 90, 90}, right, up},
      {"pitch before yaw", {90, 90, 0}, forward, down},
      {"pitch before yaw, right", {90, 90, 0}, right, back},
      {"half turns", {45, 0, 0}, forward, {0, -0.70710678f, 0.70710678f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quaternion q = Quaternion::euler(c.degrees);
    EXPECT_TRUE(near(q * c.v, c.expected));
    EXPECT_TRUE(isUnit(q));
  }
}

TEST(QuaternionTest, EulerIsYawTimesPitchTimesRollAboutWorldAxes) {
  const std::vector<Vector3> cases = {{10, 20, 30}, {-75, 190, 45}, {90, 90, 90}, {300, -20, 170}, {0, 0, 0}};
  for (Vector3 d : cases) {
    SCOPED_TRACE(show(d));
    // Read from right to left: roll about world forward, then pitch about world right, then yaw
    // about world up. The comparison ignores sign, as the two ways of building the rotation need
    // not agree on it.
    const Quaternion composed =
        Quaternion::angleAxis(d.y, up) * Quaternion::angleAxis(d.x, right) * Quaternion::angleAxis(d.z, forward);
    EXPECT_TRUE(sameRotation(Quaternion::euler(d.x, d.y, d.z), composed));
  }
}

TEST(QuaternionTest, AngleAxisNormalisesTheAxis) {
  struct Case {
    float degrees;
    Vector3 axis;
    Vector3 v;
    Vector3 expected;
  };
  // A turn of 120 about the diagonal cycles the axes: right to up, up to forward, forward to
  // right. A vector along the axis stays put whatever the angle. An axis of zero length, or one as
  // short as 1e-7, has no usable direction and gives no rotation.
  const std::vector<Case> cases = {
      {90, {0, 2, 0}, forward, right},
      {-90, {0, 0.1f, 0}, forward, left},
      {90, {0, 0, -5}, right, down},
      {180, {1, 1, 0}, right, up},
      {120, {3, 3, 3}, right, up},
      {120, {3, 3, 3}, up, forward},
      {120, {3, 3, 3}, forward, right},
      {37, {-2, 7, 1}, {-2, 7, 1}, {-2, 7, 1}},
      {0, {3, 4, 0}, {1, 2, 3}, {1, 2, 3}},
      {90, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
      {45, {0, 1e-7f, 0}, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.degrees << " about " << show(c.axis));
    const Quaternion q = Quaternion::angleAxis(c.degrees, c.axis);
    EXPECT_TRUE(isUnit(q));
    EXPECT_TRUE(near(q * c.v, c.expected));
  }
}

TEST(QuaternionTest, ProductAppliesTheRightOperandFirst) {
  struct Case {
    const char* name;
    Quaternion a;
    Quaternion b;
    Vector3 v;
    Vector3 expected;
  };
  const Quaternion yawRight = Quaternion::euler(0, 90, 0);
  const Quaternion pitchDown = Quaternion::euler(90, 0, 0);
  const Quaternion rollLeft = Quaternion::euler(0, 0, -90);
  // Each of the first four rows depends on the order. In "pitch then yaw", the pitch sends forward
  // to down, which the yaw leaves alone; the other order would yaw forward to right, which the
  // pitch leaves alone.
  const std::vector<Case> cases = {
      {"pitch then yaw", yawRight, pitchDown, forward, down},
      {"yaw then pitch", pitchDown, yawRight, forward, right},
      {"yaw then roll", rollLeft, yawRight, forward, down},
      {"roll then yaw", yawRight, rollLeft, up, back},
      {"identity on the left", Quaternion::identity(), yawRight, forward, right},
      {"identity on the right", pitchDown, Quaternion::identity(), forward, down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quaternion ab = c.a * c.b;
    EXPECT_TRUE(near(ab * c.v, c.expected));
    EXPECT_TRUE(near(ab * c.v, c.a * (c.b * c.v)));
    EXPECT_TRUE(near(ab.inverse() * (ab * c.v), c.v));
  }
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpOnTheGivenSide) {
  struct Case {
    Vector3 forward;
    Vector3 up;
    // Empty where the table gives no rotation to compare with; such a row is checked only through
    // the properties tested in the loop.
    std::optional<Quaternion> expected;
  };
  const std::vector<Case> cases = {
      {forward, up, Quaternion::identity()},
      {right, up, Quaternion::euler(0, 90, 0)},
      {{1, 0, 1}, up, Quaternion::euler(0, 45, 0)},
      {{0, 0, -2}, up, Quaternion::euler(0, 180, 0)},
      {forward, right, Quaternion::euler(0, 0, -90)},
      {forward, {0, -3, 0}, Quaternion::euler(0, 0, 180)},
      // Up parallel to forward: the world stays level, and straight up or down is a pure pitch.
      {down, up, Quaternion::euler(90, 0, 0)},
      {up, up, Quaternion::euler(-90, 0, 0)},
      {{0, -3, 0}, {0, -1, 0}, Quaternion::euler(90, 0, 0)},
      {{0, 5, 0}, {0, -2, 0}, Quaternion::euler(-90, 0, 0)},
      {forward, {0, 0, 4}, Quaternion::identity()},
      {{0, 0, -1}, {0, 0, 1}, Quaternion::euler(0, 180, 0)},
      {right, up * 1e-7f, Quaternion::euler(0, 90, 0)},
      {{0, 0, 0}, up, Quaternion::identity()},
      {{0, 0, 0}, right, Quaternion::identity()},
      {{1e-7f, 0, 0}, up, Quaternion::identity()},
      // Forward only nearly parallel to up still finds a perpendicular.
      {{0, 1, 1e-4f}, up, std::nullopt},
      {{0, -1, -1e-3f}, up, std::nullopt},
      {{1, 2, 3}, up, std::nullopt},
      {{-4, -1, 0.5f}, {0.3f, 1, -0.2f}, std::nullopt},
      {{0.2f, 0.1f, -1}, {5, 5, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "forward " << show(c.forward) << " up " << show(c.up));
    const Quaternion q = Quaternion::lookRotation(c.forward, c.up);
    EXPECT_TRUE(isUnit(q));
    if (c.expected) {
      EXPECT_TRUE(sameRotation(q, *c.expected));
    }
    // Comes out as zero for the rows whose forward is zero or 1e-7 long. They have no direction to
    // verify, so only the unit length and the expected identity are checked.
    const Vector3 f = c.forward.normalized();
    if (f == Vector3::zero()) {
      continue;
    }
    EXPECT_TRUE(near(q * forward, f, 1e-4f));
    // The result's up can't always equal the given one, but it must not point away from it. When
    // up is parallel to forward the product is about 0, hence the small negative allowance.
    EXPECT_GE(Vector3::dot(q * up, c.up), -tolerance);
    // The part of the given up that is perpendicular to forward, which is where the result's up
    // should point. For forward (0, 1, 1e-4) only about 1e-4 of it remains, too little to give a
    // reliable direction, so the check below is skipped.
    const Vector3 wantedUp = c.up.normalized() - f * Vector3::dot(f, c.up.normalized());
    if (wantedUp.magnitude() > 1e-3f) {
      EXPECT_TRUE(near(q * up, wantedUp.normalized(), 1e-4f));
    }
  }
}

TEST(QuaternionTest, EulerAnglesDecodeToCanonicalAnglesInRange) {
  struct Case {
    Vector3 degrees;
    Vector3 expected;
  };
  // Pitch decodes to at most 90 either side of level, so steeper input is folded: 120 becomes 180
  // - 120 = 60, with 180 added to yaw and roll. At pitch 90 the reported yaw is yaw minus roll, 30
  // - 20 = 10; at 270 it is their sum, 30 + 20 = 50. Negative results wrap, as 0 - 90 becomes 270.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{45, 400, -20}, {45, 40, 340}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, -1e-4f, 0}, {0, 359.9999f, 0}},
      {{89.9f, 10, 20}, {89.9f, 10, 20}},
      {{-89.9f, 200, 300}, {270.1f, 200, 300}},
      {{180, 0, 0}, {0, 180, 180}},
      {{120, 30, 0}, {60, 210, 180}},
      // At the poles yaw and roll turn about the same axis: all of it is reported as yaw.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 30, 20}, {270, 50, 0}},
      {{270, 0, 45}, {270, 45, 0}},
      {{90, 0, 90}, {90, 270, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.degrees));
    const Quaternion q = Quaternion::euler(c.degrees);
    const Vector3 decoded = q.eulerAngles();
    EXPECT_TRUE(inDegreeRange(decoded));
    EXPECT_TRUE(sameAngles(decoded, c.expected, 0.01f));
    // Sign is ignored because a full turn can flip it: a yaw of 360 is the same rotation as 0, but
    // its half angle of 180 has cosine -1.
    EXPECT_TRUE(sameRotation(Quaternion::euler(decoded), q));
  }
}

TEST(QuaternionTest, EulerAnglesRoundTripThroughThePoles) {
  // The values crowd in on both poles from either side, where yaw and roll become hard to tell
  // apart.
  const std::vector<float> pitches = {89,  89.9f,  89.99f,  89.999f,  89.9999f,  90,  90.0001f,  90.01f,  91,
                                      -89, -89.9f, -89.99f, -89.999f, -89.9999f, -90, -90.0001f, -90.01f, 269.999f};
  const std::vector<Vector2> yawRolls = {{0, 0}, {30, 0}, {30, 20}, {200, 310}, {-45, 135}, {359.9f, 0.1f}};
  for (float pitch : pitches) {
    for (Vector2 yr : yawRolls) {
      SCOPED_TRACE(::testing::Message() << "pitch " << pitch << " yaw " << yr.x << " roll " << yr.y);
      const Quaternion q = Quaternion::euler(pitch, yr.x, yr.y);
      // Not compared with the input angles: near a pole yaw and roll can trade against each other,
      // and a pitch of 91 comes back as 89. What must survive is the rotation.
      const Vector3 decoded = q.eulerAngles();
      EXPECT_TRUE(inDegreeRange(decoded));
      EXPECT_TRUE(sameRotation(Quaternion::euler(decoded), q));
      for (Vector3 v : {right, up, forward}) {
        EXPECT_TRUE(near(Quaternion::euler(decoded) * v, q * v));
      }
    }
  }
}

TEST(QuaternionTest, EulerAnglesIgnoreTheLength) {
  const Quaternion q = Quaternion::euler(25, 140, 300);
  // Scaling by -1 gives the negated quaternion, so this also shows that the sign doesn't affect
  // the angles.
  for (float s : {2.0f, 0.5f, -1.0f, 1.0001f}) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(sameAngles(times(q, s).eulerAngles(), {25, 140, 300}, 0.01f));
  }
  // The parentheses around the braces are needed: without them the preprocessor would split the
  // macro's arguments at the commas.
  EXPECT_EQ((Quaternion{0, 0, 0, 0}).eulerAngles(), Vector3::zero());
}

TEST(QuaternionTest, SlerpBlendsAlongTheShorterArc) {
  struct Case {
    const char* name;
    Quaternion a;
    Quaternion b;
    float t;
    Quaternion expected;
  };
  const Quaternion id = Quaternion::identity();
  const auto yaw = [](float degrees) { return Quaternion::euler(0, degrees, 0); };
  // The row at 170 separates this from a normalised linear blend: a quarter of the way must be 170
  // / 4 = 42.5, where the linear blend gives about 35.8. A yaw of 270 is 90 the other way, so its
  // midpoint is -45. Nearly equal ends matter because the usual formula divides by the sine of an
  // angle close to zero there.
  const std::vector<Case> cases = {
      {"start", yaw(10), yaw(80), 0, yaw(10)},
      {"end", yaw(10), yaw(80), 1, yaw(80)},
      {"t below 0", yaw(10), yaw(80), -3, yaw(10)},
      {"t above 1", yaw(10), yaw(80), 7, yaw(80)},
      {"midpoint", id, yaw(90), 0.5f, yaw(45)},
      {"constant speed over a wide arc", id, yaw(170), 0.25f, yaw(42.5f)},
      {"half turn", id, yaw(180), 0.5f, yaw(90)},
      {"negated end", id, negate(yaw(90)), 0.5f, yaw(45)},
      {"negated start", negate(yaw(30)), yaw(90), 0.5f, yaw(60)},
      {"270 goes the short way", id, yaw(270), 0.5f, yaw(-45)},
      {"nearly parallel", yaw(20), yaw(20.01f), 0.5f, yaw(20.005f)},
      {"same rotation", yaw(33), yaw(33), 0.7f, yaw(33)},
      {"same rotation negated", yaw(33), negate(yaw(33)), 0.7f, yaw(33)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quaternion q = Quaternion::slerp(c.a, c.b, c.t);
    EXPECT_TRUE(isUnit(q));
    EXPECT_TRUE(sameRotation(q, c.expected));
  }
}

TEST(QuaternionTest, SlerpCoversItsShareOfTheAngle) {
  struct Pair {
    Quaternion a;
    Quaternion b;
  };
  const std::vector<Pair> pairs = {
      {Quaternion::identity(), Quaternion::euler(0, 90, 0)},
      {Quaternion::euler(10, 20, 30), Quaternion::euler(-40, 100, -170)},
      {Quaternion::identity(), Quaternion::angleAxis(179, {1, 2, 3})},
      {Quaternion::angleAxis(-60, {0, 1, 1}), negate(Quaternion::angleAxis(200, {1, 0, -1}))},
  };
  for (const Pair& p : pairs) {
    const float total = Quaternion::angle(p.a, p.b);
    for (float t : {0.1f, 0.5f, 0.9f}) {
      SCOPED_TRACE(::testing::Message() << show(p.a) << " to " << show(p.b) << " at " << t);
      const Quaternion q = Quaternion::slerp(p.a, p.b, t);
      // For a total of 90 and t = 0.1 the result must lie 9 from a and 81 from b, so it can't
      // stray off the arc.
      EXPECT_NEAR(Quaternion::angle(p.a, q), t * total, 1e-3f);
      EXPECT_NEAR(Quaternion::angle(q, p.b), (1 - t) * total, 1e-3f);
      EXPECT_TRUE(sameRotation(Quaternion::slerp(p.a, negate(p.b), t), q));
    }
  }
}

TEST(QuaternionTest, LerpIsNormalisedAlongTheShorterArc) {
  struct Case {
    const char* name;
    Quaternion a;
    Quaternion b;
    float t;
    Quaternion expected;
  };
  const Quaternion id = Quaternion::identity();
  const auto yaw = [](float degrees) { return Quaternion::euler(0, degrees, 0); };
  // Between the ends only midpoints are tested, where a normalised linear blend agrees with a
  // constant-speed one. Blending zero with a yaw of 60 gives a shortened quaternion that
  // normalises back to that yaw; two zeros leave nothing to normalise, and the identity is
  // expected.
  const std::vector<Case> cases = {
      {"start", yaw(10), yaw(80), 0, yaw(10)},
      {"end", yaw(10), yaw(80), 1, yaw(80)},
      {"t below 0", yaw(10), yaw(80), -1, yaw(10)},
      {"t above 1", yaw(10), yaw(80), 2, yaw(80)},
      {"midpoint", id, yaw(90), 0.5f, yaw(45)},
      {"wide midpoint", id, yaw(170), 0.5f, yaw(85)},
      {"negated end", id, negate(yaw(90)), 0.5f, yaw(45)},
      {"270 goes the short way", id, yaw(270), 0.5f, yaw(-45)},
      {"from the zero quaternion", {0, 0, 0, 0}, yaw(60), 0.5f, yaw(60)},
      {"between zero quaternions", {0, 0, 0, 0}, {0, 0, 0, 0}, 0.5f, id},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quaternion q = Quaternion::lerp(c.a, c.b, c.t);
    EXPECT_TRUE(isUnit(q));
    EXPECT_TRUE(sameRotation(q, c.expected));
  }
}

TEST(QuaternionTest, AngleIsBetweenZeroAnd180) {
  struct Case {
    Quaternion a;
    Quaternion b;
    float expected;
  };
  const Quaternion q = Quaternion::euler(20, -70, 130);
  // Yaws of -100 and 100 are 200 apart one way and 160 the other, and the smaller counts. The 0.01
  // row is demanding: the cosine of its half angle is only about 4e-9 below 1, finer than a float
  // can hold there, so an arc cosine of a float dot product would not resolve it.
  const std::vector<Case> cases = {
      {q, q, 0},
      {q, negate(q), 0},
      {Quaternion::identity(), Quaternion::euler(0, 90, 0), 90},
      {Quaternion::identity(), Quaternion::euler(0, 180, 0), 180},
      {Quaternion::identity(), Quaternion::euler(0, 270, 0), 90},
      {Quaternion::euler(0, -100, 0), Quaternion::euler(0, 100, 0), 160},
      {q, Quaternion::angleAxis(0.01f, {1, 1, 0}) * q, 0.01f},
      {Quaternion::identity(), times(Quaternion::angleAxis(60, right), 3), 60},
      {times(q, 2), q, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << show(c.a) << " and " << show(c.b));
    EXPECT_NEAR(Quaternion::angle(c.a, c.b), c.expected, 1e-4f);
  }
}

TEST(QuaternionTest, NormalizedFallsBackToIdentity) {
  struct Case {
    Quaternion q;
    Quaternion expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The row with w = -2 must keep its sign and become -1, which is why the check uses near and not
  // sameRotation. Zero and NaN have no usable length and give the identity.
  const std::vector<Case> cases = {
      {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}}, {{0, -3, 0, 4}, {0, -0.6f, 0, 0.8f}},
      {{0, 0, 0, -2}, {0, 0, 0, -1}},           {{0, 0, 0, 0}, Quaternion::identity()},
      {{nan, 0, 0, 1}, Quaternion::identity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.q));
    EXPECT_TRUE(near(c.q.normalized(), c.expected));
  }
}

}  // namespace
}  // namespace cd

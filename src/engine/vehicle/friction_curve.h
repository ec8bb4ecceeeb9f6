#pragma once
// The tyre's friction curve: force over slip as a fraction of the grip available, rising
// almost linearly to a peak, then falling smoothly to the sliding plateau a drift lives on.

namespace cd::engine::vehicle {

struct FrictionCurve {
  float peakSlip = 0.1f;   ///< slip at the peak (slip ratio, or the sine of the slip angle)
  float peak = 1.0f;       ///< force at the peak over friction coefficient × load
  float slideSlip = 0.4f;  ///< slip from which on the force stays on the plateau
  float plateau = 0.8f;    ///< sliding force as a fraction of the peak force

  /// Force fraction at `normalizedSlip` = |slip| / peakSlip (so the peak is at 1).
  float atNormalized(float normalizedSlip) const;
  /// Its derivative over the normalised slip.
  float slopeAtNormalized(float normalizedSlip) const;
  struct Point {
    float value;
    float slope;
  };
  /// Both of the above, sharing the work.
  Point pointAtNormalized(float normalizedSlip) const;
  /// Signed force fraction at a signed slip.
  float at(float slip) const;
  /// Where the plateau starts, in normalised slip.
  float normalizedSlideSlip() const { return slideSlip / peakSlip; }
};

}  // namespace cd::engine::vehicle

#pragma once
// The automatic gearbox: shifts by rpm with the clutch open for a moment, and one pedal
// for brake and reverse. A brake pressed while the car moves only brakes, for as long as it
// is held, so a car braked to a stop on a slope stays there. Pressed at a standstill (from
// rest, or released and pressed again once stopped) and held for a short pause, it engages
// reverse; then the brake pedal drives backwards while the throttle brakes, and the throttle
// held at a standstill brings first gear back after the same pause, however it was pressed:
// going forward never rolls the car down the slope it was held on.

#include "engine/vehicle/vehicle_settings.h"

namespace cd::engine::vehicle {

struct Pedals {
  float throttle = 0.0f;  ///< 0..1
  float brake = 0.0f;     ///< 0..1
};

class AutomaticGearbox {
 public:
  static constexpr int reverseGear = -1;

  explicit AutomaticGearbox(const GearboxSettings& settings) : settings_(settings) {}

  /// Once per physics step of `dt` seconds: picks the gear from the driver's pedals and the
  /// car's forward speed (m/s) over the wheel radius (m), and returns the pedals as the
  /// engine and the brakes take them. The road speed, not the wheels' spin, picks the gear,
  /// so wheelspin in a drift runs into the limiter instead of shifting up.
  Pedals update(float dt, Pedals driver, float forwardSpeed, float wheelRadius);

  /// 1 up to the number of forward ratios, or reverseGear.
  int gear() const { return gear_; }
  /// The clutch is open while a shift lasts.
  bool shifting() const { return shiftLeft_ > 0.0f; }
  /// Gear × final drive; negative in reverse.
  float overallRatio() const { return ratioOf(gear_); }

 private:
  float ratioOf(int gear) const;
  void shiftTo(int gear);

  GearboxSettings settings_;
  int gear_ = 1;
  float shiftLeft_ = 0.0f;
  float standstillHeld_ = 0.0f;
  bool brakePressedWhileMoving_ = false;  // the brake has been held since the car moved
};

}  // namespace cd::engine::vehicle

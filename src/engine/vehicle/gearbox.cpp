/*
 * Picks the gear from road speed and pedals, one decision per step: a running shift blocks
 * everything else, then a change of direction, then a shift up or down. The pedal timers are
 * updated ahead of that, so they keep counting while a shift lasts.
 */
#include "engine/vehicle/gearbox.h"

#include <cmath>

#include "engine/vehicle/drivetrain.h"

namespace cd::engine::vehicle {

namespace {
// An analogue pedal past half way counts as held for the change of direction.
constexpr float held = 0.5f;
}  // namespace

float AutomaticGearbox::ratioOf(int gear) const {
  if (gear == reverseGear) return -settings_.reverseRatio * settings_.finalDrive;
  return settings_.forwardRatios[static_cast<std::size_t>(gear - 1)] * settings_.finalDrive;
}

void AutomaticGearbox::shiftTo(int gear) {
  gear_ = gear;
  shiftLeft_ = settings_.shiftTime;
}

Pedals AutomaticGearbox::update(float dt, Pedals driver, float forwardSpeed, float wheelRadius) {
  const float rollingSpin = forwardSpeed / wheelRadius;
  const bool inReverse = gear_ == reverseGear;
  const bool wantsOtherWay =
      inReverse ? driver.throttle > held && driver.brake <= held : driver.brake > held && driver.throttle <= held;
  const bool stopped = std::fabs(forwardSpeed) < settings_.standstillSpeed;
  // Latches once the brake is held while rolling and clears when it is let go, so stopping the car
  // never starts the reverse pause by itself. In reverse it stays false.
  brakePressedWhileMoving_ = !inReverse && wantsOtherWay && (brakePressedWhileMoving_ || !stopped);
  if (wantsOtherWay && stopped && !brakePressedWhileMoving_) {
    standstillHeld_ += dt;
  } else {
    standstillHeld_ = 0.0f;
  }

  if (shiftLeft_ > 0.0f) {
    shiftLeft_ -= dt;
  } else if (standstillHeld_ >= settings_.reverseDelay) {
    standstillHeld_ = 0.0f;
    shiftTo(inReverse ? 1 : reverseGear);
  } else if (!inReverse) {
    const int top = static_cast<int>(settings_.forwardRatios.size());
    if (gear_ < top && rpmAtAxle(rollingSpin, ratioOf(gear_)) > settings_.shiftUpRpm) {
      shiftTo(gear_ + 1);
    } else if (gear_ > 1 && rpmAtAxle(rollingSpin, ratioOf(gear_ - 1)) <= settings_.shiftDownRpm) {
      shiftTo(gear_ - 1);
    }
  }

  // Reads the gear after any shift above, so the pedals swap in the same step.
  if (gear_ == reverseGear) return {driver.brake, driver.throttle};
  return driver;
}

}  // namespace cd::engine::vehicle

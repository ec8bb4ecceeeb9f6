#pragma once
// How the autopilot sets a car up for a corner: the speeds it drives and slides at, how it
// kicks the rear out, the line it holds. The kick comes from the car's own settings: a heavy
// car with grippy tyres needs a longer handbrake to break the rear away than a light one that
// steps out on a lift of the throttle. The slides themselves were measured car by car.

#include "app/autopilot/drift_planner.h"
#include "platform/vehicle.h"

namespace cd::app {

struct CarHandling {
  float cruiseSpeed = 17.0f;   ///< m/s on a straight street
  float cornerSpeed = 13.5f;   ///< m/s into a corner that is to be slid
  float slideSpeed = 10.0f;    ///< m/s the throttle holds in a slide
  float slideAngle = 36.0f;    ///< degrees of slip a slide holds
  float slideRadius = 9.0f;    ///< m the travel turns round in a held slide
  float kickTime = 0.35f;      ///< s of handbrake at most to break the rear away
  float kickThrottle = 0.4f;   ///< throttle while kicking
  float gripTurnSpeed = 8.0f;  ///< m/s for a corner taken on grip
  /// Of the throttle a held slide round a corner would give: the most powerful cars swing
  /// round past the angle on all of it.
  float slideThrottle = 1.0f;
  OpenSlide open;  ///< round and round on open ground

  /// The set-up for garage car `carNumber` (0 to 5) with these settings; another number gets
  /// the open slide every car can hold.
  static CarHandling of(int carNumber, const VehicleTuning& tuning);
};

}  // namespace cd::app

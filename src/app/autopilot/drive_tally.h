#pragma once
// What the autopilot's race came to, for measuring drives against each other: how far it
// drove and how long it slid, what it touched, the pending points it lost and the pickups it
// took. Stated once, as one "autopilot" event, at the race's game over.

#include <cstdint>

#include "platform/engine.h"
#include "race/pending_watch.h"

namespace cd::app {

/// Counts the car body's touches of combo breakers; on the car the autopilot drives.
class WallContacts : public Behaviour {
 public:
  int count = 0;
  void onCollisionEnter(const Collision& collision) override;
};

struct DriveTally {
  float distance = 0.0f;      ///< m over the ground
  float slideSeconds = 0.0f;  ///< s sliding forward at speed
  int wallContacts = 0;
  int comboLosses = 0;          ///< times a combo breaker took pending points
  std::int32_t pointsLost = 0;  ///< the points those took
  int pickups = 0;              ///< coins and clocks taken
  int clocks = 0;
  int cornersSlid = 0;
  PendingWatch pending;
};

}  // namespace cd::app

/*
 * Adds one to count whenever a collision begins with a "combo_breaker" body.
 */
#include "app/autopilot/drive_tally.h"

#include "platform/physics.h"

namespace cd::app {

void WallContacts::onCollisionEnter(const Collision& collision) {
  if (collision.other.tag() == "combo_breaker") ++count;
}

}  // namespace cd::app

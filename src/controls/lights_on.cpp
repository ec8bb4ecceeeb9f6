#include "controls/lights_on.h"

#include "platform/object.h"

namespace cd {

void LightsOn::start() { startRoutine(SwitchItUp()); }

// Routines outlive their object's deactivation, which is what switches the object back on.
Routine LightsOn::SwitchItUp() {
  gameObject().setActive(false);
  co_await WaitSeconds{switchDelay};
  gameObject().setActive(true);
  co_await WaitSeconds{switchDelay};
}

}  // namespace cd

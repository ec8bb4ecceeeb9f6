#pragma once
// Switches its own object off as the scene starts and on again a second later, so the
// lights it carries come on after the scene is shown.

#include "platform/behaviour.h"
#include "platform/routine.h"

namespace cd {

class LightsOn : public Behaviour {
 public:
  /// Scaled seconds the object stays off, and then the routine's last wait.
  static constexpr float switchDelay = 1.0f;

  void start() override;

 private:
  Routine SwitchItUp();
};

}  // namespace cd

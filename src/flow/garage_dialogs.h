#pragma once
// What the shop panel asks of the garage's controller, which keeps one dialog open at a
// time: the video-reward congratulation, and opening a dialog in place of the open one.

#include "platform/engine.h"

namespace cd {

/// The garage's controller, as the shop panel sees it; found on the object named
/// "GarageController".
class GarageDialogs : public Behaviour {
 public:
  GameObject congratsRewardDialog;

  /// Deactivates the dialog now open, if any, and activates and records `dialog`.
  virtual void openDialog(GameObject dialog) = 0;
};

}  // namespace cd

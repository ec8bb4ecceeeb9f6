#pragma once
// Where a viewport point of the UI's view lies in the UI's world. The UI camera's own
// conversion takes this one's place once the platform offers it.

#include "platform/math.h"

namespace cd {

/// The UI world point (UI units, origin at the screen centre) under a viewport point
/// (0..1 across the screen from the bottom left); z, the depth, is passed through.
Vector3 uiViewportToWorldPoint(Vector3 viewport);

}  // namespace cd

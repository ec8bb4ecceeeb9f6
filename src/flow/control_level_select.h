#pragma once
// The page dots of a level list that snaps a page to its centre: each frame the dot of the
// centred page is lit and the others dark.

#include "platform/engine.h"
#include "platform/ui.h"

namespace cd {

/// Sits next to the list's ScrollSnap. Pages carry their number as a digit in their names;
/// the dots are the objects "Dots1".."Dots4", each lit while its child "DotOn"'s sprite is.
class ControlLevelSelect : public Behaviour {
 public:
  Ref<ScrollSnap> coc;

  void start() override;
  void update() override;

  void DotController();
};

}  // namespace cd

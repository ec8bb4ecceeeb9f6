#pragma once
// The focused control of menus and dialogs, moved by a game controller's d-pad through the
// buttons that can be pressed, the sliders that can be moved and the surfaces that take a
// held press (a colour field), in layout order: rows from the top, each left to right.

#include <vector>

#include "engine/input/state.h"
#include "platform/math.h"
#include "platform/object.h"

namespace cd::engine {

struct FocusCandidate {
  GameObject object;
  Vector2 centre;  ///< UI units
};

/// Sorts into layout order; centres less than a UI unit apart in height share a row.
void sortInLayoutOrder(std::vector<FocusCandidate>& candidates);

/// Where the focus goes from current: Down and Right to the next button, Up and Left to
/// the one before, wrapping round. From no button (or one no longer among them) Down and
/// Right land on the first, Up and Left on the last. Press leaves the focus where it is.
GameObject moveFocus(const std::vector<FocusCandidate>& ordered, GameObject current, MenuMove move);

}  // namespace cd::engine

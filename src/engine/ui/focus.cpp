/*
 * Orders the controls a controller can focus and steps the focus through that order. moveFocus
 * works on positions in the list, so the candidates must have gone through sortInLayoutOrder
 * first. No state is kept here: the caller holds the focused object and passes it back in.
 */
#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>

namespace cd::engine {

void sortInLayoutOrder(std::vector<FocusCandidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(), [](const FocusCandidate& a, const FocusCandidate& b) {
    if (std::fabs(a.centre.y - b.centre.y) >= 1.0f) return a.centre.y > b.centre.y;
    return a.centre.x < b.centre.x;
  });
}

GameObject moveFocus(const std::vector<FocusCandidate>& ordered, GameObject current, MenuMove move) {
  if (ordered.empty()) return {};
  const auto it =
      std::find_if(ordered.begin(), ordered.end(), [current](const FocusCandidate& c) { return c.object == current; });
  const bool forward = move == MenuMove::Down || move == MenuMove::Right;
  if (it == ordered.end()) {
    if (move == MenuMove::Press) return {};
    return forward ? ordered.front().object : ordered.back().object;
  }
  if (move == MenuMove::Press) return current;
  const auto count = static_cast<std::ptrdiff_t>(ordered.size());
  const std::ptrdiff_t at = it - ordered.begin();
  // Adding count first keeps the dividend from going negative: of 3 candidates, Up from 0 gives (0
  // + 3 - 1) % 3 = 2.
  const std::ptrdiff_t next = forward ? (at + 1) % count : (at + count - 1) % count;
  return ordered[static_cast<std::size_t>(next)].object;
}

}  // namespace cd::engine

/*
 * Compares two scores with the previous look, testing for a bank first because banking also
 * empties the pending points.
 */
#include "race/pending_watch.h"

namespace cd {

PendingChange PendingWatch::observe(std::int32_t pending, std::int32_t banked, float now) {
  PendingChange change;
  if (seen_) {
    if (banked != banked_) {
      change = {PendingChange::Kind::Banked, banked - banked_, grewAt_ - startedAt_};
      pending_ = 0;
    } else if (pending < pending_) {
      change = {PendingChange::Kind::Lost, pending_, grewAt_ - startedAt_};
      pending_ = 0;
    }
  }
  seen_ = true;
  banked_ = banked;
  if (pending > pending_) {
    // Zero here also follows a bank or loss, so remaining points begin a new drift.
    if (pending_ == 0) startedAt_ = now;
    grewAt_ = now;
  }
  pending_ = pending;
  return change;
}

}  // namespace cd

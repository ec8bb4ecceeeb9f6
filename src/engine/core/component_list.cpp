/*
 * Keeps entries_ sorted by creation order and fixed in size while a walk runs. remove() flags an
 * entry and add() queues in arriving_ during a walk; settle() then drops the flagged and merges
 * the queued, as the outermost walk begins and again as it ends. Outside a walk, add() inserts at
 * once.
 */
#include "engine/core/component_list.h"

#include <algorithm>
#include <utility>

#include "engine/core/world.h"
#include "platform/log.h"

namespace cd::engine {

ComponentListBase::~ComponentListBase() { leave(); }

void ComponentListBase::serve(World& world) {
  if (world_ == &world) return;
  leave();
  if (world.attachList(*this)) {
    world_ = &world;
  } else {
    Log::error("the world serves as many component lists as it can; a system will see no components");
  }
}

void ComponentListBase::leave() {
  if (world_) world_->detachList(*this);
  forget();
}

void ComponentListBase::forget() {
  world_ = nullptr;
  entries_.clear();
  arriving_.clear();
  holes_ = false;
}

std::size_t ComponentListBase::size() const {
  const auto served = std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.gone; });
  // A component withdrawn and served again during one walk counts once: its old entry is flagged,
  // its new one is arriving.
  return static_cast<std::size_t>(served) + arriving_.size();
}

void ComponentListBase::add(CreationOrder order, Component& component) {
  ++changes_;
  const Entry entry{order, &component, false};
  if (walking_ > 0) {
    arriving_.push_back(entry);
  } else {
    insertOrRevive(entry);
  }
}

void ComponentListBase::remove(CreationOrder order) {
  ++changes_;
  // One that was served during the current walk may still be waiting here, with no entry in
  // entries_ to flag.
  std::erase_if(arriving_, [order](const Entry& e) { return e.order == order; });
  auto it = std::lower_bound(entries_.begin(), entries_.end(), order, precedes);
  if (it == entries_.end() || it->order != order || it->gone) return;
  // Only flagged: a walk may be under way, and a whole scene going is one pass, not one per component.
  it->gone = true;
  holes_ = true;
}

void ComponentListBase::adopt(std::vector<Entry> entries) {
  ++changes_;
  // The binary searches in remove() and insertOrRevive() need this order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  entries_ = std::move(entries);
}

void ComponentListBase::insertOrRevive(const Entry& entry) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), entry.order, precedes);
  if (it != entries_.end() && it->order == entry.order) {
    *it = entry;  // served again before its old entry was dropped
    return;
  }
  entries_.insert(it, entry);
}

void ComponentListBase::beginWalk() {
  // Walks can nest and share entries_, so only the outermost settles; doing it in an inner walk
  // could invalidate the iterators of the outer one.
  if (walking_ == 0) settle();
  ++walking_;
}

void ComponentListBase::endWalk() {
  if (--walking_ == 0) settle();
}

void ComponentListBase::settle() {
  if (holes_) {
    std::erase_if(entries_, [](const Entry& e) { return e.gone; });
    holes_ = false;
  }
  for (const Entry& e : arriving_) insertOrRevive(e);
  arriving_.clear();
}

}  // namespace cd::engine

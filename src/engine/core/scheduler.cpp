#include "engine/core/scheduler.h"

#include <algorithm>

namespace cd::engine {

namespace {
/// Shortest interval of a repeating call, seconds; a zero interval would fire every frame anyway.
constexpr float minInterval = 0.001f;
}  // namespace

Scheduler::~Scheduler() { clear(); }

RoutineId Scheduler::start(Id owner, Routine routine) {
  Routine::Handle handle = routine.release();
  if (!handle) return 0;
  routines_.push_back(std::make_unique<RoutineEntry>(RoutineEntry{nextId_++, owner, handle}));
  RoutineEntry& entry = *routines_.back();
  const RoutineId id = entry.id;
  // The entry lives in a unique_ptr, so it stays put while the routine starts others.
  ++walking_;
  resume(entry);
  --walking_;
  if (walking_ == 0) compactRoutines();
  return id;
}

void Scheduler::resume(RoutineEntry& entry) {
  running_.push_back(entry.handle);
  entry.handle.resume();
  running_.pop_back();
  if (entry.handle.done() || entry.dead) finish(entry);
}

void Scheduler::finish(RoutineEntry& entry) {
  entry.dead = true;
  if (entry.handle && std::find(running_.begin(), running_.end(), entry.handle) == running_.end()) {
    entry.handle.destroy();
    entry.handle = {};
  }
}

void Scheduler::stop(RoutineId id) {
  for (auto& e : routines_) {
    if (e->id == id && !e->dead) finish(*e);
  }
  if (walking_ == 0) compactRoutines();
}

void Scheduler::stopAll(Id owner) {
  for (auto& e : routines_) {
    if (e->owner == owner && !e->dead) finish(*e);
  }
  if (walking_ == 0) compactRoutines();
}

bool Scheduler::due(const Routine::promise_type& p) const {
  if (clock_.frame() <= p.frame) return false;
  switch (p.wait) {
    case Routine::Wait::None:
    case Routine::Wait::Frame: return true;
    case Routine::Wait::Scaled: return clock_.time() >= p.until;
    case Routine::Wait::Real: return clock_.unscaledTime() >= p.until;
  }
  return true;
}

void Scheduler::runRoutines() {
  ++walking_;
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& e = *routines_[i];
    if (!e.dead && e.handle && due(e.handle.promise())) resume(e);
  }
  --walking_;
  if (walking_ == 0) compactRoutines();
}

std::size_t Scheduler::routineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& e) { return !e->dead; }));
}

void Scheduler::compactRoutines() {
  for (auto& e : routines_) {
    if (e->dead && e->handle) {
      e->handle.destroy();
      e->handle = {};
    }
  }
  std::erase_if(routines_, [](const auto& e) { return e->dead; });
}

void Scheduler::schedule(Id owner, std::string name, float delay, float interval, std::function<void()> call) {
  if (delay < 0.0f) delay = 0.0f;
  if (interval >= 0.0f && interval < minInterval) interval = minInterval;
  calls_.push_back(std::make_unique<TimedCall>(
      TimedCall{owner, std::move(name), clock_.time() + delay, interval, clock_.frame(), std::move(call)}));
}

void Scheduler::cancel(Id owner) {
  for (auto& c : calls_) {
    if (c->owner == owner) c->dead = true;
  }
}

void Scheduler::cancel(Id owner, std::string_view name) {
  for (auto& c : calls_) {
    if (c->owner == owner && c->name == name) c->dead = true;
  }
}

bool Scheduler::isScheduled(Id owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const auto& c) { return !c->dead && c->owner == owner && c->name == name; });
}

bool Scheduler::isScheduled(Id owner) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const auto& c) { return !c->dead && c->owner == owner; });
}

void Scheduler::runTimedCalls() {
  const std::size_t count = calls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TimedCall& c = *calls_[i];
    if (c.dead || clock_.frame() <= c.frame || clock_.time() < c.due) continue;
    if (c.interval < 0.0f) {
      c.dead = true;
    } else {
      c.due += c.interval;
      c.frame = clock_.frame();
    }
    // Called in place, without a copy that could allocate: calls live behind pointers, so
    // one that schedules more (growing calls_) or cancels itself (only a flag) stays put.
    c.call();
  }
  std::erase_if(calls_, [](const auto& c) { return c->dead; });
}

void Scheduler::dropOwner(Id owner) {
  stopAll(owner);
  cancel(owner);
}

void Scheduler::clear() {
  for (auto& e : routines_) finish(*e);
  compactRoutines();
  calls_.clear();
}

}  // namespace cd::engine

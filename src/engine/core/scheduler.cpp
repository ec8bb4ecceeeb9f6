#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/routine_frames.h"

namespace cd::engine {

namespace {
/// Shortest interval of a repeating call, seconds; a zero interval would fire every frame anyway.
constexpr float minInterval = 0.001f;
/// Routines and timed calls made ready at start, and the longest call name they hold unallocated.
constexpr std::size_t readyEntries = 64;
constexpr std::size_t readyNameLength = 48;

/// Moves the dead entries to spare, keeping the order of the others.
template <class Entry>
void retire(std::vector<std::unique_ptr<Entry>>& entries, std::vector<std::unique_ptr<Entry>>& spare) {
  for (auto& e : entries) {
    if (e->dead) spare.push_back(std::move(e));
  }
  std::erase(entries, nullptr);
}
}  // namespace

Scheduler::Scheduler(const Clock& clock) : clock_(clock) {
  reserveRoutineFrames();
  routines_.reserve(readyEntries);
  calls_.reserve(readyEntries);
  spareRoutines_.reserve(readyEntries);
  spareCalls_.reserve(readyEntries);
  running_.reserve(readyEntries);
  for (std::size_t i = 0; i < readyEntries; ++i) {
    spareRoutines_.push_back(std::make_unique<RoutineEntry>());
    auto call = std::make_unique<TimedCall>();
    call->name.reserve(readyNameLength);
    spareCalls_.push_back(std::move(call));
  }
}

Scheduler::~Scheduler() { clear(); }

RoutineId Scheduler::start(Id owner, Routine routine) {
  Routine::Handle handle = routine.release();
  if (!handle) return 0;
  std::unique_ptr<RoutineEntry> made;
  if (spareRoutines_.empty()) {
    made = std::make_unique<RoutineEntry>();
  } else {
    made = std::move(spareRoutines_.back());
    spareRoutines_.pop_back();
  }
  *made = RoutineEntry{nextId_++, owner, handle};
  routines_.push_back(std::move(made));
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
  retire(routines_, spareRoutines_);
}

void Scheduler::schedule(Id owner, std::string_view name, float delay, float interval, std::function<void()> call) {
  if (delay < 0.0f) delay = 0.0f;
  if (interval >= 0.0f && interval < minInterval) interval = minInterval;
  std::unique_ptr<TimedCall> made;
  if (spareCalls_.empty()) {
    made = std::make_unique<TimedCall>();
  } else {
    made = std::move(spareCalls_.back());
    spareCalls_.pop_back();
  }
  // Field by field: the name keeps the room it has.
  made->owner = owner;
  made->name.assign(name);
  made->due = clock_.time() + delay;
  made->interval = interval;
  made->frame = clock_.frame();
  made->call = std::move(call);
  made->dead = false;
  calls_.push_back(std::move(made));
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
  compactCalls();
}

void Scheduler::compactCalls() {
  // What a call captured goes with it, not when its entry is next used.
  for (auto& c : calls_) {
    if (c->dead) c->call = nullptr;
  }
  retire(calls_, spareCalls_);
}

void Scheduler::dropOwner(Id owner) {
  stopAll(owner);
  cancel(owner);
}

void Scheduler::clear() {
  for (auto& e : routines_) finish(*e);
  compactRoutines();
  for (auto& c : calls_) c->dead = true;
  compactCalls();
}

}  // namespace cd::engine

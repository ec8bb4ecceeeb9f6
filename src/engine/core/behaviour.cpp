/*
 * Forwards a behaviour's enabling, routines and timed calls to the current runtime's world and
 * scheduler, filed under the behaviour's own id. With no runtime, startRoutine() returns 0,
 * isInvoking() answers false and a call handed in for later is dropped.
 */
#include "platform/behaviour.h"

#include "engine/core/runtime.h"
#include "engine/core/scheduler.h"
#include "engine/core/world.h"

namespace cd {

namespace {
engine::Runtime* runtime() { return engine::Runtime::current(); }
}  // namespace

void Behaviour::setEnabled(bool enabled) {
  // The world makes the change only if this id resolves back to this very object. Otherwise, as
  // with no runtime, just the flag is written.
  if (auto* r = runtime(); r && r->world().resolve(id()) == this) {
    r->world().setBehaviourEnabled(*this, enabled);
  } else {
    enabled_ = enabled;
  }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

RoutineId Behaviour::startRoutine(Routine routine) {
  auto* r = runtime();
  return r ? r->scheduler().start(id(), std::move(routine)) : 0;
}

void Behaviour::stopRoutine(RoutineId routine) {
  if (auto* r = runtime()) r->scheduler().stop(routine);
}

void Behaviour::stopAllRoutines() {
  if (auto* r = runtime()) r->scheduler().stopAll(id());
}

void Behaviour::invoke(std::string_view name, float delay, std::function<void()> call) {
  if (auto* r = runtime()) r->scheduler().schedule(id(), name, delay, -1.0f, std::move(call));
}

void Behaviour::invokeRepeating(std::string_view name, float delay, float interval, std::function<void()> call) {
  // invoke() passes -1 as its interval, so a negative one is raised to 0 here to keep the two
  // kinds of call apart.
  if (interval < 0.0f) interval = 0.0f;
  if (auto* r = runtime()) r->scheduler().schedule(id(), name, delay, interval, std::move(call));
}

void Behaviour::cancelInvoke() {
  if (auto* r = runtime()) r->scheduler().cancel(id());
}

void Behaviour::cancelInvoke(std::string_view name) {
  if (auto* r = runtime()) r->scheduler().cancel(id(), name);
}

bool Behaviour::isInvoking(std::string_view name) const {
  auto* r = runtime();
  return r && r->scheduler().isScheduled(id(), name);
}

bool Behaviour::isInvoking() const {
  auto* r = runtime();
  return r && r->scheduler().isScheduled(id());
}

}  // namespace cd

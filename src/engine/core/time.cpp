/*
 * Forwards time queries and settings to the current runtime's clock, looked up again on each call.
 * Without a runtime, reads return defaults and settings are dropped.
 */
#include "platform/time.h"

#include "engine/core/clock.h"
#include "engine/core/runtime.h"

namespace cd {

namespace {
engine::Clock* clock() {
  auto* runtime = engine::Runtime::current();
  // The clock belongs to the runtime, so the pointer is used at once and not kept.
  return runtime ? &runtime->clock() : nullptr;
}
}  // namespace

float Time::deltaTime() {
  auto* c = clock();
  return c ? c->deltaTime() : 0.0f;
}
float Time::unscaledDeltaTime() {
  auto* c = clock();
  return c ? c->unscaledDeltaTime() : 0.0f;
}
double Time::time() {
  auto* c = clock();
  return c ? c->time() : 0.0;
}
double Time::unscaledTime() {
  auto* c = clock();
  return c ? c->unscaledTime() : 0.0;
}
float Time::timeScale() {
  auto* c = clock();
  return c ? c->timeScale() : 1.0f;
}
void Time::setTimeScale(float scale) {
  if (auto* c = clock()) c->setTimeScale(scale);
}
float Time::fixedDeltaTime() {
  auto* c = clock();
  // The fallback, 50 steps per second, is nonzero and so usable as a divisor.
  return c ? c->fixedDeltaTime() : 0.02f;
}
void Time::setFixedDeltaTime(float seconds) {
  if (auto* c = clock()) c->setFixedDeltaTime(seconds);
}
std::int64_t Time::frameCount() {
  auto* c = clock();
  return c ? c->frame() : 0;
}

}  // namespace cd

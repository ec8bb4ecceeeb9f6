/*
 * Runs the frame loop and ties its parts together through one global pointer that static calls
 * reach. The constructor makes its runtime current and the destructor puts the earlier one back,
 * so nested runtimes must end in reverse order. step() drives clock, world, scheduler and
 * subsystems in turn and leaves destruction, scene loads and commits to endFrame(). Log lines,
 * opened addresses and service calls pass through emit(), which stamps them with the frame and
 * time.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <charconv>

#include "engine/core/clock.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scheduler.h"
#include "engine/core/world.h"
#include "engine/store/memory_ghost_store.h"
#include "engine/store/memory_settings_store.h"

namespace cd::engine {

namespace {
Runtime* currentRuntime = nullptr;

/// The time as the 32-bit float frame times are made of, held as the double that prints as
/// that float's shortest text (0.016666668, not 0.01666666753590107).
double streamTime(double seconds) {
  // The shortest text of a float fits well within 32 characters, so the error codes go unread.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, static_cast<float>(seconds)).ptr;
  double shortest = 0.0;
  std::from_chars(text, end, shortest);
  return shortest;
}
}  // namespace

Runtime::Runtime(RuntimeConfig config)
    : config_(config),
      clock_(std::make_unique<Clock>()),
      world_(std::make_unique<World>()),
      scheduler_(std::make_unique<Scheduler>(*clock_)),
      scenes_(std::make_unique<SceneRegistry>(*this)),
      store_(std::make_unique<MemorySettingsStore>()),
      ghosts_(std::make_unique<MemoryGhostStore>()),
      random_(config.seed),
      previous_(currentRuntime) {
  // Tells the scheduler to drop what a behaviour owns once the world reports it gone.
  world_->behaviourGone = [this](Id behaviour) { scheduler_->dropOwner(behaviour); };
  currentRuntime = this;
}

Runtime::~Runtime() {
  // Objects go first (their destruction steps may still use the engine), then the rest.
  world_->destroyAll();
  scheduler_->clear();
  // The commit comes after the objects are destroyed, so settings written during destruction are
  // still committed.
  store_->commit();
  currentRuntime = previous_;
}

Runtime* Runtime::current() { return currentRuntime; }

void Runtime::setStore(std::unique_ptr<PersistentStore> store) {
  // Null is ignored, so store_ always points to a store.
  if (store) store_ = std::move(store);
}

PersistentStore& Runtime::store() { return *store_; }

void Runtime::setGhostStore(std::unique_ptr<GhostStore> store) {
  if (store) ghosts_ = std::move(store);
}

GhostStore& Runtime::ghostStore() { return *ghosts_; }

void Runtime::setEventSink(std::function<void(const JsonEvent&)> sink) { eventSink_ = std::move(sink); }
void Runtime::setLogSink(std::function<void(LogLevel, std::string_view)> sink) { logSink_ = std::move(sink); }
void Runtime::setUrlHandler(std::function<void(const std::string&)> handler) { urlHandler_ = std::move(handler); }

void Runtime::addSubsystem(Subsystem* subsystem) {
  // A second add of the same pointer is ignored, so its hooks run once per round.
  if (subsystem && std::find(subsystems_.begin(), subsystems_.end(), subsystem) == subsystems_.end()) {
    subsystems_.push_back(subsystem);
  }
}

void Runtime::removeSubsystem(Subsystem* subsystem) { std::erase(subsystems_, subsystem); }

void Runtime::setScreen(int width, int height, float dpi) {
  config_.screenWidth = width;
  config_.screenHeight = height;
  config_.dpi = dpi;
}

void Runtime::start(const std::string& firstScene) { scenes_->loadNow(firstScene); }

void Runtime::step(float unscaledDelta) {
  clock_->beginFrame(unscaledDelta);
  for (Subsystem* s : subsystems_) s->beginFrame();
  world_->startPending();

  const int physicsSteps = clock_->takePhysicsSteps();
  // At 0 steps fixedUpdate() is skipped this frame; at 3 the behaviours and then the subsystems
  // advance three times in alternation.
  for (int i = 0; i < physicsSteps; ++i) {
    clock_->setInFixedStep(true);
    world_->forEachRunning([](Behaviour& b) { b.fixedUpdate(); });
    for (Subsystem* s : subsystems_) s->fixedStep(clock_->fixedDeltaTime());
    clock_->setInFixedStep(false);
  }

  for (Subsystem* s : subsystems_) s->latchInput();

  world_->forEachRunning([](Behaviour& b) { b.update(); });
  scheduler_->runRoutines();
  scheduler_->runTimedCalls();
  world_->forEachRunning([](Behaviour& b) { b.lateUpdate(); });

  for (Subsystem* s : subsystems_) s->present();

  endFrame();
}

// compact() follows the load because that destroys objects too, and the commit follows it so that
// settings a scene builder writes are committed in the same frame.
void Runtime::endFrame() {
  world_->destroyMarked();
  scenes_->processPendingLoad();
  world_->compact();
  store_->commit();
  for (Subsystem* s : subsystems_) s->endFrame();
}

void Runtime::emit(JsonEvent event) {
  if (!eventSink_) return;
  JsonEvent stamped;
  stamped["frame"] = clock_->frame();
  stamped["time"] = streamTime(clock_->unscaledTime());
  // The stamps go in first to lead the ordered object; an event with its own "time" key replaces
  // the stamp's value in place.
  for (auto& [key, value] : event.items()) stamped[key] = value;
  eventSink_(stamped);
}

void Runtime::emitSdk(std::string_view sdk, std::string_view call, JsonEvent fields) {
  JsonEvent event{{"event", "sdk"}, {"sdk", std::string(sdk)}, {"call", std::string(call)}};
  for (auto& [key, value] : fields.items()) event[key] = value;
  emit(std::move(event));
}

void Runtime::log(LogLevel level, std::string_view text) {
  if (logSink_) logSink_(level, text);
  emit({{"event", "log"}, {"level", levelName(level)}, {"text", std::string(text)}});
}

void Runtime::logDrawing(LogLevel level, std::string_view text) {
  if (logSink_) logSink_(level, text);
}

void Runtime::openURL(const std::string& address) {
  emit({{"event", "url"}, {"address", address}});
  if (!config_.headless && urlHandler_) urlHandler_(address);
}

}  // namespace cd::engine

#pragma once
// Area core/: the object world and the frame. The scene graph (world.h: objects in
// generation-checked slots, their components and transforms), the frame clock and time
// scale (clock.h), routines and timed calls (scheduler.h), scenes and templates by name
// (scene_registry.h), the run's random generator, logging and the dump of the object trees;
// the platform's object, behaviour, time, routine, scene, math and system calls land here.
// Every other area is a subsystem this runtime steps at its fixed point of the frame.
//
// The running engine: owns the world, the clock, the scheduler, the scene and template
// registries and the settings store, and runs frames in the order below. Exactly one
// Runtime is current at a time; the platform's static operations reach it.
//
// One frame (step):
//   0. the clock advances; subsystems' beginFrame (sandboxes deliver what is due);
//   1. start() of behaviours that have not started;
//   2. physics: scaled time is accumulated and whole fixed steps are run (fixedUpdate of
//      every behaviour, the physics world, contact callbacks), at most 8 a frame;
//   3. input is latched;
//   4. update() of every behaviour, then due routines, then due timed calls;
//   5. lateUpdate() of every behaviour;
//   6. visibility, UI events, rendering;
//   7. end of frame: objects marked for destruction go, a requested scene load happens,
//      the settings store commits the frame's changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random_generator.h"
#include "platform/ghost_store.h"
#include "platform/log.h"
#include "platform/settings_store.h"

namespace cd::engine {

class World;
class Clock;
class Scheduler;
class SceneRegistry;
class DrawTiming;

/// A settings store the engine can commit at the end of each frame.
class PersistentStore : public SettingsStore {
 public:
  /// Makes the changes since the last commit durable, all together.
  virtual void commit() = 0;
};

/// A part of the engine that takes part in the frame at fixed points (physics, input,
/// UI, rendering, sandboxes). Hooks run in the order subsystems were added.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Before step 1, once the clock holds this frame's time.
  virtual void beginFrame() {}
  /// Step 2, after every behaviour's fixedUpdate: advance by one fixed step (scaled seconds).
  virtual void fixedStep(float /*dt*/) {}
  /// Step 3.
  virtual void latchInput() {}
  /// Step 6.
  virtual void present() {}
  /// Step 7, after destruction and scene loads.
  virtual void endFrame() {}
};

struct RuntimeConfig {
  bool headless = true;
  std::uint64_t seed = 0;  ///< of the shared random generator
  int screenWidth = 1280;
  int screenHeight = 720;
  float dpi = 96.0f;
};

using JsonEvent = nlohmann::ordered_json;

class Runtime {
 public:
  explicit Runtime(RuntimeConfig config = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The current runtime, or nullptr.
  static Runtime* current();

  /// Replaces the settings store (the default is an in-memory one).
  void setStore(std::unique_ptr<PersistentStore> store);
  PersistentStore& store();
  /// Replaces the ghost store (the default is an in-memory one).
  void setGhostStore(std::unique_ptr<GhostStore> store);
  GhostStore& ghostStore();

  /// Receives every event of the stream (scene loads, log lines, addresses, ...), already
  /// stamped with "frame" and "time": the frame in which it happened (0 for the set-up
  /// before the first frame; between frames, the frame last run) and that frame's unscaled
  /// time, as a 32-bit float.
  void setEventSink(std::function<void(const JsonEvent&)> sink);
  /// Receives every log line (the app prints them to standard error).
  void setLogSink(std::function<void(LogLevel, std::string_view)> sink);
  /// Opens addresses for Application::openURL in windowed runs; headless runs only emit
  /// an "url" event.
  void setUrlHandler(std::function<void(const std::string&)> handler);

  void addSubsystem(Subsystem* subsystem);
  void removeSubsystem(Subsystem* subsystem);
  /// Told of every stretch of drawing (see DrawScope); nullptr for none.
  void setDrawTiming(DrawTiming* timing) { drawTiming_ = timing; }
  DrawTiming* drawTiming() const { return drawTiming_; }

  /// Loads the first scene at once, before frame 0.
  void start(const std::string& firstScene);
  /// Runs one frame of unscaledDelta seconds (capped at 0.333 s).
  void step(float unscaledDelta);
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }

  /// Whether events go anywhere: callers skip building those nobody would see.
  bool streaming() const { return static_cast<bool>(eventSink_); }
  /// Stamps the event (see setEventSink) and hands it to the sink.
  void emit(JsonEvent event);
  /// A call into a sandboxed outside service or a callback out of it:
  /// {"event": "sdk", "sdk": SDK, "call": CALL, ...fields}.
  void emitSdk(std::string_view sdk, std::string_view call, JsonEvent fields = JsonEvent::object());
  void log(LogLevel level, std::string_view text);
  /// A log line of the drawing's own, to the log sink only: a headless run of the same script
  /// has no such line, and the event streams of the two stay alike.
  void logDrawing(LogLevel level, std::string_view text);
  void openURL(const std::string& address);

  const RuntimeConfig& config() const { return config_; }
  void setScreen(int width, int height, float dpi);

  World& world() { return *world_; }
  Clock& clock() { return *clock_; }
  Scheduler& scheduler() { return *scheduler_; }
  SceneRegistry& scenes() { return *scenes_; }
  RandomGenerator& random() { return random_; }

 private:
  void endFrame();

  RuntimeConfig config_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<SceneRegistry> scenes_;
  std::unique_ptr<PersistentStore> store_;
  std::unique_ptr<GhostStore> ghosts_;
  RandomGenerator random_;
  std::vector<Subsystem*> subsystems_;
  std::function<void(const JsonEvent&)> eventSink_;
  std::function<void(LogLevel, std::string_view)> logSink_;
  std::function<void(const std::string&)> urlHandler_;
  DrawTiming* drawTiming_ = nullptr;
  bool quitRequested_ = false;
  Runtime* previous_ = nullptr;
};

}  // namespace cd::engine

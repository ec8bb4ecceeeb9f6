#pragma once
// Scene behaviours: the components through which game code runs.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/routine.h"

namespace cd {

/// What a collision callback learns about the contact.
struct Collision {
  GameObject other;          ///< the other object (may be gone by the time it is read later)
  Vector3 point;             ///< a contact point, world space, metres
  Vector3 normal;            ///< contact normal pointing toward this object
  Vector3 relativeVelocity;  ///< velocity of the other body relative to this one, m/s
};

/// Receives a behaviour's public fields for tools (the scene dump, the inspector).
class FieldWriter {
 public:
  virtual ~FieldWriter() = default;
  virtual void boolean(std::string_view name, bool value) = 0;
  virtual void integer(std::string_view name, std::int64_t value) = 0;
  virtual void number(std::string_view name, double value) = 0;
  virtual void text(std::string_view name, std::string_view value) = 0;
  /// An object reference, written as the object's name (null when gone).
  virtual void object(std::string_view name, GameObject value) = 0;
  virtual void vector(std::string_view name, Vector3 value) = 0;
  virtual void color(std::string_view name, Color value) = 0;
};

/// A component with engine-called steps. Within one step behaviours run in creation order.
///
/// Lifecycle: awake() once, when the object is first active in the hierarchy (for objects
/// built by a scene or template, after the whole build, in creation order); onEnable()
/// each time the behaviour becomes enabled on an active object, right after awake the
/// first time; start() once, at the beginning of the first frame in which it is enabled
/// and active; then fixedUpdate() every physics step, update() and lateUpdate() every
/// frame while enabled and active; onDisable() when it stops being so; onDestroy() when its
/// object is destroyed (after onDisable). Nothing may throw out of a step.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  /// Takes effect at once: onEnable/onDisable run before this returns.
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  /// Called after each physics step for trigger volumes this object's colliders touch.
  virtual void onTriggerEnter(GameObject /*other*/) {}
  virtual void onTriggerStay(GameObject /*other*/) {}
  virtual void onTriggerExit(GameObject /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  virtual void onCollisionStay(const Collision& /*collision*/) {}
  virtual void onCollisionExit(const Collision& /*collision*/) {}
  /// Called when the object's renderers come into or leave the main camera's view.
  virtual void onBecameVisible() {}
  virtual void onBecameInvisible() {}

  /// Writes the behaviour's public fields; behaviours that tools should see override it.
  virtual void describe(FieldWriter& /*out*/) const {}

  /// Starts a routine owned by this behaviour; it runs at once up to its first wait.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId routine);
  void stopAllRoutines();

  /// Calls `call` once after `delay` seconds of scaled time. Several timed calls may share a name.
  void invoke(std::string_view name, float delay, std::function<void()> call);
  /// Calls `call` after `delay` seconds and then every `interval` seconds of scaled time,
  /// at most once a frame. An interval below 0.001 s is raised to it.
  void invokeRepeating(std::string_view name, float delay, float interval, std::function<void()> call);
  /// Cancels every timed and repeating call of this behaviour.
  void cancelInvoke();
  void cancelInvoke(std::string_view name);
  bool isInvoking(std::string_view name) const;
  bool isInvoking() const;

 private:
  friend class ComponentAccess;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool effectivelyEnabled_ = false;  // onEnable ran without a matching onDisable
  bool deferred_ = false;            // created inside a scene or template build still running
};

}  // namespace cd

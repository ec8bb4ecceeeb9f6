#pragma once
// The input of the current frame, latched once a frame from what the source queued
// since the last latch. Headless, the script is the source; with a window, SDL events.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/input.h"

namespace cd::engine {

class InputState final : public Subsystem {
 public:
  /// Registers as the current input and as a subsystem of the current runtime.
  InputState();
  ~InputState() override;
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;
  static InputState* current();

  // The source's side: changes that the next latch takes in.
  void keyDown(Key key);
  void keyUp(Key key);
  void pointerDown(Vector2 pixels);
  void pointerMove(Vector2 pixels);
  void pointerUp(Vector2 pixels);
  void touch(int fingerId, TouchPhase phase, Vector2 pixels);
  /// Holds the axis at value from now on.
  void setAxis(const std::string& name, float value);
  void setAcceleration(Vector3 g);

  void latchInput() override;

  // The frame's side.
  bool key(Key k) const { return held_.contains(k); }
  bool keyWentDown(Key k) const { return down_.contains(k); }
  bool keyWentUp(Key k) const { return up_.contains(k); }
  bool pointerHeld() const { return pointerHeld_; }
  bool pointerWentDown() const { return pointerDown_; }
  bool pointerWentUp() const { return pointerUp_; }
  bool pointerMoved() const { return pointerMoved_; }
  Vector2 pointerPosition() const { return pointer_; }
  const std::vector<Touch>& touches() const { return touches_; }
  /// A value set by setAxis, or else the keys mapped onto the axis; 0 for neither.
  float axis(std::string_view name) const;
  Vector3 acceleration() const { return acceleration_; }

 private:
  struct PointerChange {
    enum Kind { Down, Move, Up } kind;
    Vector2 position;
  };
  struct TouchChange {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
  };

  float keyAxis(std::string_view name) const;

  std::vector<std::pair<Key, bool>> pendingKeys_;
  std::vector<PointerChange> pendingPointer_;
  std::vector<TouchChange> pendingTouches_;

  std::set<Key> held_, down_, up_;
  bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false, pointerMoved_ = false;
  Vector2 pointer_;
  std::vector<Touch> touches_;
  std::map<std::string, float, std::less<>> axes_;
  Vector3 acceleration_{0.0f, -1.0f, 0.0f};
};

}  // namespace cd::engine

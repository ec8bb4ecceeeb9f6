#pragma once
// The garage's path camera: horizontal swipes give the camera a speed along the scene's
// camera path, which dies away after the finger stops. A swipe that starts on the UI (a
// slider, the colour field) is the UI's alone.

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/path.h"

namespace cd {

/// Lives on the garage's scene object "CameraPathController"; the garage controller clears
/// isEnabled while one of its dialogs is open. Speeds are screen pixels per frame.
class CameraPathController : public Behaviour {
 public:
  /// The part of the screen where swipes count, as fractions of its width and height; the
  /// edges themselves are outside.
  static constexpr float activeLeft = 0.18f;
  static constexpr float activeRight = 0.82f;
  static constexpr float activeBottom = 0.2f;
  static constexpr float activeTop = 0.8f;
  /// Path position per pixel of speed and scaled second; negative: a positive speed moves
  /// toward the path's start.
  static constexpr float positionPerPixelSecond = -0.02f;
  /// The speed is divided by this once a frame, whatever the frame time.
  static constexpr float speedDecay = 1.05f;

  /// Set by the scene.
  Ref<CameraPath> cameraPath;

 private:
  Vector2 firstTouchPos;
  Vector2 lastTouchPos;
  Vector2 currentSwipeDirection;
  float cameraSpeed = 0.0f;
  float lastCameraSpeed = 10.0f;

 public:
  /// While false the controller neither reads the pointer nor moves the camera, and keeps its speed.
  bool isEnabled = true;

  /// The current speed along the path, pixels per frame.
  float speed() const { return cameraSpeed; }

  void start() override;
  void update() override;
  void describe(FieldWriter& out) const override;
};

}  // namespace cd

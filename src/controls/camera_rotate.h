#pragma once
// The orbit camera: a primary-button drag turns it round a target point (unless the press is
// the UI's: on a control or a dialog), the scroll wheel
// (or a middle-button drag with Left Alt and Left Control held) zooms, and left alone for a
// while it starts turning round the target by itself.

#include <cstdint>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"

namespace cd {

/// Counted in frames, not time: `step` stands where a frame time would, so speeds are per
/// frame. Angles in degrees; xDeg is the yaw, yDeg the pitch.
class CameraRotate : public Behaviour {
 public:
  static constexpr float step = 0.02f;
  /// The name of the target made when the scene sets none.
  static constexpr const char* madeTargetName = "Cam Target";

  /// If angle < -360 adds 360, then if angle > 360 takes 360 off, then clamps to [min, max].
  static float ClampAngle(float angle, float min, float max);

  GameObject targetObject;  ///< made at Init, averageDistance ahead, when missing
  Vector3 targetOffset;     ///< taken off the camera's position along with the distance vector
  float averageDistance = 5.0f;
  float maxDistance = 20.0f;
  float minDistance = 0.6f;
  float xSpeed = 200.0f;
  float ySpeed = 200.0f;
  std::int32_t yMinLimit = -80;
  std::int32_t yMaxLimit = 80;
  std::int32_t zoomSpeed = 40;
  float zoomDampening = 5.0f;  ///< smooths both the distance and the rotation
  /// Idle time, counted `step` a frame, after which the camera turns by itself (1: about 50
  /// frames); 0 or less never.
  float rotateOnOff = 1.0f;

  /// Takes the orbit up from wherever the camera now is.
  void Init();

  void onEnable() override { Init(); }
  void start() override { Init(); }
  void lateUpdate() override;
  void describe(FieldWriter& out) const override;

  float wantedYaw() const { return xDeg; }
  float wantedPitch() const { return yDeg; }
  float wantedDistance() const { return desiredDistance; }
  float distanceInUse() const { return currentDistance; }
  float idleRamp() const { return idleSmooth; }

 private:
  void zoomAndPlace();

  float xDeg = 0.0f;
  float yDeg = 0.0f;
  float currentDistance = 0.0f;
  float desiredDistance = 0.0f;
  Quaternion currentRotation{0.0f, 0.0f, 0.0f, 0.0f};
  Quaternion desiredRotation{0.0f, 0.0f, 0.0f, 0.0f};
  Quaternion rotation{0.0f, 0.0f, 0.0f, 0.0f};
  Vector3 position;
  float idleTimer = 0.0f;
  float idleSmooth = 0.0f;  ///< 0..1: eases the idle turning in
};

}  // namespace cd

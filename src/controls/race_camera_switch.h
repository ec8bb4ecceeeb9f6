#pragma once
// The race's two cameras and the switch between them: the vehicle package's follow camera,
// in use at the start, and a chase camera that the camera key (C unless bound otherwise) or
// the HUD's camera button brings in.

#include "platform/behaviour.h"
#include "platform/object.h"

namespace cd {

/// The camera in use is the one object tagged "MainCamera" and the only one whose Camera is
/// enabled; the other is untagged with its Camera off. So Camera::main(), finding by tag and
/// the visibility callbacks all follow the view on screen. The object names stay put ("MainCamera"
/// is always the follow camera). Both cameras go on following the car while unused, so a switch
/// shows the new view already in place.
class RaceCameraSwitch : public Behaviour {
 public:
  static constexpr const char* untagged = "Untagged";

  /// Set by the scene: the follow camera, tagged "MainCamera", and the chase camera, with a
  /// MySmoothFollow and a CameraSmoothLookAt, untagged with its Camera off.
  GameObject followCamera;
  GameObject chaseCamera;

  /// Hands the car that "GameManager" created to the chase camera.
  void start() override;
  void update() override;
  void describe(FieldWriter& out) const override;

  /// Bound to the HUD's camera button: the other camera takes over.
  void cameraPressed();
  bool chaseInUse() const { return chaseInUse_; }

 private:
  void use(GameObject inUse, GameObject unused);
  bool chaseInUse_ = false;
};

}  // namespace cd

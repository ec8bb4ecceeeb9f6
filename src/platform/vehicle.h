#pragma once
// The vehicle package: a car on ray-cast wheels, its driver's controls, engine sound,
// recovery, crashes, skid marks and the camera that follows it.
//
// A car is a root object with a Rigidbody and a VehicleController, and one child object per
// wheel with a Wheel (the suspension's top mount; the wheel object's first child is the visible
// wheel, posed every physics step). Every physics step the controller reads the driver, casts
// each wheel's ray, calls each wheel's onGroundContactRead(), then runs the tyres and applies
// the suspension and tyre forces to the body at the contacts.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace cd {

class VehicleCamera;
class SkidMarks;
class TyreSmoke;

enum class WheelPlace { FrontLeft, FrontRight, RearLeft, RearRight };

/// One ray-cast wheel. Its slips are read every physics step: unitless, never negative, 0 off
/// the ground; 0.5 is clearly sliding.
/// - sideways: |lateral speed of the contact patch| / max(speed of the contact patch, 1 m/s)
/// - forward: |tread speed - forward speed of the patch| / max(|forward speed|, 1 m/s)
class Wheel : public Behaviour {
 public:
  static constexpr float defaultStartSlip = 0.25f;

  WheelPlace place = WheelPlace::FrontLeft;
  /// From this slip on the wheel counts as slipping (skid marks, tyre sound, drift score).
  float startSlip = defaultStartSlip;
  /// Friction of the ground under the wheel for this step, 1 for dry tarmac. The controller sets
  /// it to 1 before onGroundContactRead(), which may change it for the step's tyre work.
  float surfaceFriction = 1.0f;

  bool grounded() const { return grounded_; }
  float sidewaysSlip() const { return sidewaysSlip_; }
  float forwardSlip() const { return forwardSlip_; }
  bool slipping() const { return grounded_ && (sidewaysSlip_ >= startSlip || forwardSlip_ >= startSlip); }
  /// Metres from full droop.
  float compression() const { return compression_; }
  /// Newtons the wheel carries.
  float load() const { return load_; }
  /// Radians per second, positive rolling forward.
  float spin() const { return spin_; }
  /// What the wheel's ray hit this step; meaningful while grounded().
  const RaycastHit& groundHit() const { return hit_; }
  /// The wheel's centre and orientation in the world: suspension travel, steer and spin.
  void worldPose(Vector3& position, Quaternion& rotation) const;
  /// The same relative to the wheel's own object, its mount.
  void mountPose(Vector3& position, Quaternion& rotation) const;

  /// Called in each physics step once the wheel's ground contact is read, before the tyre's
  /// friction is worked out from it.
  virtual void onGroundContactRead() {}

  void describe(FieldWriter& out) const override;

 private:
  friend class VehicleController;
  bool grounded_ = false;
  float sidewaysSlip_ = 0.0f;
  float forwardSlip_ = 0.0f;
  float compression_ = 0.0f;
  float compressionSpeed_ = 0.0f;
  float load_ = 0.0f;
  float spin_ = 0.0f;
  float spinAngle_ = 0.0f;  // degrees
  float steer_ = 0.0f;      // degrees
  float drop_ = 0.0f;       // metres from the mount down to the wheel's centre
  bool marking_ = false;    // laying a skid mark
  Vector3 lastMark_;
  Vector3 lastMarkNormal_;  // of the ground under lastMark_
  RaycastHit hit_;
  Vector3 patchVelocity_;  // of the body at the hit over the ground's, as the contact was read
  // The part of a particle of tyre smoke not yet puffed.
  float smokeOwed_ = 0.0f;
};

/// The values that make one car differ from another. Read when the controller wakes.
struct VehicleTuning {
  float mass = 1200.0f;       ///< kg
  float peakTorque = 320.0f;  ///< N m of the engine at its peak
  /// Peak friction coefficient of the front tyres: well above the rear's, so full lock on the
  /// handbrake swings the rear out within half a second.
  float frontGrip = 1.9f;
  float rearGrip = 1.1f;
  float wheelRadius = 0.32f;       ///< m
  float suspensionTravel = 0.15f;  ///< m
  /// Of the root, local; kept low so the car stays on its wheels, a little behind the middle
  /// so the rear steps out readily. Further back the springs pitch the body enough to creep.
  Vector3 centreOfMass{0.0f, 0.4f, -0.2f};
  /// Wheel-spin sub-steps per physics step. The spin is solved implicitly, so a car that never
  /// drives its wheels hard (traffic, coasting) holds steady on fewer; a driven car needs 8 or more.
  int wheelSubsteps = 10;
};

/// What the car is asked to do in a step: pedals 0..1, steer -1..1 positive right.
struct DrivingCommand {
  float throttle = 0.0f;
  float brake = 0.0f;
  float handbrake = 0.0f;
  float steer = 0.0f;
};

/// An on-screen control held down while the pointer presses it (steer, pedals, handbrake).
class DrivingButton : public Behaviour, public PointerListener {
 public:
  bool held() const { return held_; }
  void onPointerDown(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;
  void onDisable() override;

 private:
  bool held_ = false;
};

enum class SteeringSource {
  Controls,  ///< the "Horizontal" axis and the on-screen steering buttons
  Tilt       ///< the accelerometer's x times tiltSensitivity, plus the "Horizontal" axis
};

class VehicleController : public Behaviour {
 public:
  static constexpr float physicsStep = 0.02f;   ///< s; set as the fixed step when a car wakes
  static constexpr float recoveryDelay = 3.0f;  ///< s upside down or on its side before it is righted

  VehicleController();
  ~VehicleController() override;

  VehicleTuning tuning;
  /// Without a driver (traffic, an autopilot) the car follows `command`, set by its code;
  /// with one it reads the keys ("Vertical", "Horizontal", Space) and the buttons below, and
  /// `command` shows what it read.
  bool hasDriver = true;
  DrivingCommand command;
  SteeringSource steeringSource = SteeringSource::Controls;
  float tiltSensitivity = 1.0f;
  Ref<DrivingButton> steerLeftButton;
  Ref<DrivingButton> steerRightButton;
  Ref<DrivingButton> throttleButton;
  Ref<DrivingButton> brakeButton;
  Ref<DrivingButton> handbrakeButton;

  Ref<Rigidbody> rigidbody() const { return body_; }
  /// m/s of the body, any direction.
  float speed() const;
  /// m/s along the car's heading, negative backing up.
  float forwardSpeed() const;
  float engineRpm() const;
  int gear() const;
  /// Front wheels' angle, degrees, positive right.
  float steerAngle() const;
  /// The wheel at a place; nullptr before the car wakes or when it has none there.
  Wheel* wheel(WheelPlace place) const;

  /// Sum of impact speeds (m/s) of the crashes so far.
  float damage() const { return damage_; }
  /// Seconds the car has been upside down or on its side.
  float upsideDownTime() const { return upsideDown_; }
  void resetRecoveryTimer() { upsideDown_ = 0.0f; }

  GameObject engineOnThrottle() const { return engineOn_; }
  GameObject engineOffThrottle() const { return engineOff_; }

  /// The marks the wheels lay; by default the SkidMarks on the scene's "SkidMarks" object.
  void setSkidMarks(SkidMarks& marks);
  bool hasSkidMarks() const;
  /// The smoke the wheels puff; by default the TyreSmoke on the scene's "TyreSmoke" object, if any.
  void setTyreSmoke(TyreSmoke& smoke);

  /// Called on the car body's collisions before the controller's own crash handling.
  virtual void onBodyCollisionEnter(const Collision& /*collision*/) {}
  virtual void onBodyCollisionStay(const Collision& /*collision*/) {}

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void onCollisionEnter(const Collision& collision) override;
  void onCollisionStay(const Collision& collision) override;
  void describe(FieldWriter& out) const override;

 private:
  friend class VehicleCamera;
  struct Model;

  DrivingCommand readDriver() const;
  /// m from a wheel's ray start down to where its ray ends.
  float groundReach() const;
  /// The wheel's ray from `origin` down `up`, one of the car's parallel rays.
  void readGround(Wheel& wheel, Vector3 origin, Vector3 up, const ParallelRays& rays);
  void layMarks(Wheel& wheel);
  void recover(float dt);
  void tuneEngineSound();
  void tuneSkidSound();

  std::unique_ptr<Model> model_;
  Ref<Rigidbody> body_;
  Ref<Wheel> wheels_[4];
  Vector3 mounts_[4];  // each wheel's top mount in the root's frame
  GameObject engineOn_;
  GameObject engineOff_;
  GameObject crashSound_;
  GameObject skidSound_;
  Ref<SkidMarks> skidMarks_;
  Ref<TyreSmoke> tyreSmoke_;
  Ref<VehicleCamera> camera_;
  float damage_ = 0.0f;
  float upsideDown_ = 0.0f;
};

/// One piece of a skid mark on the ground.
struct SkidSegment {
  Vector3 start;
  Vector3 end;
  Vector3 normal;
  float width = 0.25f;     ///< m
  float intensity = 1.0f;  ///< 0..1 as laid
  double laidAt = 0.0;     ///< Time::time() when laid
};

/// The skid marks of a scene: a ring of segments the renderer draws, each fading out over
/// fadeTime; once the ring is full the oldest segment makes room.
class SkidMarks : public Behaviour {
 public:
  static constexpr std::size_t defaultCapacity = 2048;

  explicit SkidMarks(std::size_t capacity = defaultCapacity);

  float fadeTime = 20.0f;  ///< s
  float width = 0.25f;     ///< m

  void add(Vector3 start, Vector3 end, Vector3 normal, float intensity);
  /// The ring as stored (not oldest first).
  std::span<const SkidSegment> segments() const { return segments_; }
  std::size_t capacity() const { return capacity_; }
  /// 0..1 as of now: its intensity, falling to 0 over fadeTime.
  float opacity(const SkidSegment& segment) const;
  /// Segments not yet faded out.
  std::size_t visibleCount() const;

  void describe(FieldWriter& out) const override;

 private:
  std::size_t capacity_;
  std::size_t next_ = 0;
  std::vector<SkidSegment> segments_;
};

/// Follows a car from behind and above, smoothly, in the after-all step. Goes on an object
/// with the Camera, tagged "MainCamera".
class VehicleCamera : public Behaviour {
 public:
  float distance = 6.5f;    ///< m behind the car
  float height = 2.4f;      ///< m above it
  float lookHeight = 1.0f;  ///< m above the car's origin it looks at
  float followRate = 5.0f;  ///< 1/s: how quickly it closes on where it should be

  /// Follows `car` from now on, jumping behind it at once; the car shakes this camera in a crash.
  void setTarget(VehicleController& car);
  Ref<VehicleController> target() const { return target_; }
  /// Shakes the view by up to `amount` metres, dying away over half a second.
  void shake(float amount);
  float shakeAmount() const { return shake_; }

  void lateUpdate() override;
  void describe(FieldWriter& out) const override;

 private:
  void placeBehind(float follow);
  Ref<VehicleController> target_;
  Vector3 smoothed_;  // where the camera is, without its shake
  float shake_ = 0.0f;
  float shakePhase_ = 0.0f;
};

}  // namespace cd

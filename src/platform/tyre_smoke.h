#pragma once
// Tyre smoke and dust: the vehicle package's wheels puff particles into the scene's
// "TyreSmoke" object while they skid, white-grey smoke on roads and sand-coloured dust on
// the areas of sand the scene names.
//
// A car's controller finds the object when it starts and feeds it every physics step with each
// grounded wheel's contact. Only sideways slip above the skid threshold (twice the wheel's
// start slip) smokes, more the harder the slide and the faster the car. The particles draw on
// the emitter's own generator: with smoke or without, a race's result is the same.

#include <span>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/particles.h"
#include "platform/vehicle.h"

namespace cd {

/// Ground from minX to maxX and minZ to maxZ, world metres, seen from above.
struct GroundArea {
  float minX = 0.0f;
  float minZ = 0.0f;
  float maxX = 0.0f;
  float maxZ = 0.0f;
  bool contains(Vector3 point) const {
    return point.x >= minX && point.x <= maxX && point.z >= minZ && point.z <= maxZ;
  }
};

class TyreSmoke : public Behaviour {
 public:
  /// Particles per second one wheel puffs at its thickest.
  static constexpr float fullRate = 45.0f;
  /// Sideways slip (a wheel going straight across its heading is 1) from which the rate is full.
  static constexpr float fullSlip = 1.0f;
  /// m/s of the car from which the rate is full; below it the rate falls with the speed.
  static constexpr float fullSpeed = 15.0f;

  /// Particles per second for one wheel: 0 up to the skid threshold `skidSlip` (a slip
  /// exactly on it included), rising with the slip above it and with the car's speed.
  static float emissionRate(float sidewaysSlip, float carSpeed, float skidSlip);

  Color smokeColour{0.86f, 0.86f, 0.86f, 0.5f};
  Color dustColour{0.70f, 0.57f, 0.38f, 0.65f};
  /// Where the ground is sand: dust instead of smoke. Set by the scene.
  std::vector<GroundArea> sand;

  bool onSand(Vector3 point) const;
  /// One physics step of one wheel: puffs what its slip and the car's speed call for over
  /// `dt`, carrying the part of a particle that is not due yet in `owed` to the next step.
  void feed(const Wheel& wheel, Vector3 carVelocity, float dt, float& owed);
  ParticleEmitter* emitter() const { return emitter_.get(); }

  /// Takes the object's ParticleEmitter, adding one if there is none.
  void awake() override;
  void describe(FieldWriter& out) const override;

 private:
  Ref<ParticleEmitter> emitter_;
};

}  // namespace cd

/*
 * Drives a car on four ray-cast wheels. Setup collects the wheels and their mounts and builds the
 * vehicle model only once every check has passed, so a missing model is what marks a car that does
 * not drive. Each fixed step then runs one chain: pedals and steering go into the model, rays find
 * the ground, compression becomes wheel loads, loads and patch speeds become tyre forces, and
 * these go onto the rigid body. The slips left on the wheels by that step then feed the marks and
 * the smoke.
 */
#include <array>
#include <cmath>
#include <string>

#include "engine/vehicle/suspension.h"
#include "engine/vehicle/vehicle_controller_model.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/tyre_smoke.h"
#include "platform/vehicle.h"

namespace cd {

namespace {
using engine::vehicle::wheelCount;

// The ray starts this far above the mount, so a bump past the travel still finds the ground.
constexpr float bumpRoom = 0.1f;  // m
// Tyre forces act this share of the way up from the contact to the centre of mass: the body
// rolls less than with them at the ground and still leans into a corner.
constexpr float tyreForceLift = 0.25f;

constexpr const char* wheelNames[wheelCount] = {"front left", "front right", "rear left", "rear right"};

// The place's value is the index into wheelNames, wheels_ and mounts_. The step code relies on
// this order: 0 and 1 are the front pair, 2 and 3 the rear, left before right.
std::size_t slot(WheelPlace place) { return static_cast<std::size_t>(place); }
}  // namespace

// Defined here, where vehicle_controller_model.h is included: destroying model_'s unique_ptr needs
// Model as a complete type.
VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

// Each early return leaves model_ null, which makes fixedUpdate do nothing. The body's mass and
// centre of mass are changed only after the settings have been accepted.
void VehicleController::awake() {
  Time::setFixedDeltaTime(physicsStep);
  GameObject car = gameObject();
  body_ = car.getComponent<Rigidbody>();
  if (!body_) {
    Log::warning("vehicle " + car.name() + ": no Rigidbody on the car's root; it will not drive");
    return;
  }
  // Only direct children of the car are looked at; a wheel nested deeper counts as missing.
  for (int i = 0; i < car.childCount(); ++i) {
    GameObject child = car.child(i);
    if (Ref<Wheel> w = child.getComponent<Wheel>()) {
      const std::size_t s = slot(w->place);
      if (wheels_[s]) {
        Log::warning("vehicle " + car.name() + ": a second " + wheelNames[s] + " wheel; it will not drive");
        return;
      }
      wheels_[s] = w;
      // Kept in the car's own space, so the settings built from the mounts do not depend on where
      // the car stands.
      mounts_[s] = car.inverseTransformPoint(child.position());
    }
    if (child.name() == "EngineOnThrottle") engineOn_ = child;
    if (child.name() == "EngineOffThrottle") engineOff_ = child;
    if (child.name() == "CrashSound") crashSound_ = child;
    if (child.name() == "SkidSound") skidSound_ = child;
  }
  for (std::size_t s = 0; s < wheelCount; ++s) {
    if (!wheels_[s]) {
      Log::warning("vehicle " + car.name() + ": no " + wheelNames[s] + " wheel; it will not drive");
      return;
    }
  }
  const engine::vehicle::VehicleSettings settings = engine::vehicle::settingsFor(tuning, mounts_);
  if (auto problem = engine::vehicle::settingsProblem(settings)) {
    Log::warning("vehicle " + car.name() + ": " + *problem + "; it will not drive");
    return;
  }
  body_->setMass(tuning.mass);
  body_->setCentreOfMass(tuning.centreOfMass);
  model_ = std::make_unique<Model>(settings);
  // The rays start above the mounts and could otherwise hit the car's own colliders before the
  // ground.
  model_->rayFilter.ignoreBody = body_;
}

void VehicleController::start() {
  // Marks or smoke handed over earlier through the setters are kept; the search by name only fills
  // a gap.
  if (!skidMarks_) {
    if (GameObject marks = GameObject::find("SkidMarks")) skidMarks_ = marks.getComponent<SkidMarks>();
  }
  if (!tyreSmoke_) {
    if (GameObject smoke = GameObject::find("TyreSmoke")) tyreSmoke_ = smoke.getComponent<TyreSmoke>();
  }
  for (GameObject sound : {engineOn_, engineOff_, skidSound_}) {
    if (Ref<AudioSource> source = sound.getComponent<AudioSource>()) {
      source->loop = true;
      source->play();
    }
  }
  tuneEngineSound();
  tuneSkidSound();
}

float VehicleController::speed() const { return body_ ? body_->velocity().magnitude() : 0.0f; }

float VehicleController::forwardSpeed() const {
  return body_ ? Vector3::dot(body_->velocity(), gameObject().forward()) : 0.0f;
}

float VehicleController::engineRpm() const { return model_ ? model_->model.engineRpm() : 0.0f; }
// 0 means there is no model: the gearbox counts forward gears from 1 and uses -1 for reverse.
int VehicleController::gear() const { return model_ ? model_->model.gear() : 0; }
float VehicleController::steerAngle() const { return model_ ? model_->model.steerAngle() : 0.0f; }
Wheel* VehicleController::wheel(WheelPlace place) const { return wheels_[slot(place)].get(); }

void VehicleController::setSkidMarks(SkidMarks& marks) { skidMarks_ = marks; }
bool VehicleController::hasSkidMarks() const { return skidMarks_.alive(); }
void VehicleController::setTyreSmoke(TyreSmoke& smoke) { tyreSmoke_ = smoke; }

// Ray length from origin to the tyre's lowest point at full droop. With 0.2 m travel and a 0.3 m
// radius it is 0.6 m: a hit at 0.45 m gives 0.15 m of compression, and one at 0.35 m gives 0.25 m,
// past the travel. Needs model_.
float VehicleController::groundReach() const {
  return bumpRoom + model_->settings.frontSuspension.travel + model_->settings.wheel.radius;
}

// On a miss patchVelocity_ keeps its old value, so read it only while grounded_ is true.
void VehicleController::readGround(Wheel& w, Vector3 origin, Vector3 up, const ParallelRays& rays) {
  const float travel = model_->settings.frontSuspension.travel;
  const float reach = groundReach();
  if (!rays.raycast(origin, reach, Physics::allLayers, w.hit_, model_->rayFilter)) {
    w.grounded_ = false;
    w.compression_ = 0.0f;
    w.compressionSpeed_ = 0.0f;
    w.drop_ = travel;
    return;
  }
  const RaycastHit& hit = w.hit_;
  Vector3 relative = body_->getPointVelocity(hit.point);
  // Taking off the ground's own motion means a car at rest on a moving body has no slip.
  if (const Rigidbody* ground = hit.rigidbody.get()) relative -= ground->getPointVelocity(hit.point);
  w.patchVelocity_ = relative;
  w.grounded_ = true;
  w.compression_ = reach - hit.distance;
  // A body sinking toward the ground at 0.5 m/s gives +0.5, positive while compressing, as the
  // damper expects.
  w.compressionSpeed_ = -Vector3::dot(relative, up);
  w.drop_ = std::fmax(travel - w.compression_, 0.0f);
}

void VehicleController::fixedUpdate() {
  Rigidbody* rb = body_.get();
  Wheel* wheels[wheelCount] = {};
  for (std::size_t i = 0; i < wheelCount; ++i) wheels[i] = wheels_[i].get();
  if (!model_ || !rb || !wheels[0] || !wheels[1] || !wheels[2] || !wheels[3]) return;
  engine::vehicle::VehicleModel& vm = model_->model;
  const float dt = Time::deltaTime();
  GameObject car = gameObject();
  const Quaternion rotation = car.rotation();
  const Vector3 up = rotation * Vector3::up();
  const Vector3 forward = rotation * Vector3::forward();
  const Vector3 right = rotation * Vector3::right();
  const Vector3 velocity = rb->velocity();

  // Without a driver, command stays as it was last set and goes on controlling the car.
  if (hasDriver) command = readDriver();
  // Must run before the wheels are read: the steer angle used below comes from it.
  vm.control(dt, {command.throttle, command.brake, command.handbrake, command.steer},
             {Vector3::dot(velocity, forward), Vector3::dot(velocity, right), Vector3::dot(rb->angularVelocity(), up)});

  std::array<Vector3, wheelCount> origins;
  for (std::size_t i = 0; i < wheelCount; ++i) origins[i] = wheels[i]->gameObject().position() + up * bumpRoom;
  const ParallelRays rays(origins, -up, groundReach());
  for (std::size_t i = 0; i < wheelCount; ++i) {
    Wheel& w = *wheels[i];
    w.steer_ = i < 2 ? vm.steerAngle() : 0.0f;
    // Back to 1 before onGroundContactRead, so a value set during that call lasts for this step
    // only.
    w.surfaceFriction = 1.0f;
    readGround(w, origins[i], up, rays);
    w.onGroundContactRead();
  }

  // Runs after all the ground reads because the anti-roll bar needs both wheels of an axle.
  for (std::size_t axle : {std::size_t{0}, std::size_t{2}}) {
    const auto& suspension = axle == 0 ? model_->settings.frontSuspension : model_->settings.rearSuspension;
    Wheel& l = *wheels[axle];
    Wheel& r = *wheels[axle + 1];
    const engine::vehicle::AxleLoads loads =
        engine::vehicle::axleLoads(suspension, {l.grounded_, l.compression_, l.compressionSpeed_},
                                   {r.grounded_, r.compression_, r.compressionSpeed_});
    l.load_ = loads.left;
    r.load_ = loads.right;
  }

  // Both front wheels turn alike and the rear ones not at all: one rotation serves them all.
  const Vector3 steeredForward = Quaternion::angleAxis(vm.steerAngle(), up) * forward;
  std::array<engine::vehicle::WheelContact, wheelCount> contacts{};
  Vector3 along[wheelCount];
  Vector3 across[wheelCount];
  for (std::size_t i = 0; i < wheelCount; ++i) {
    const Wheel& w = *wheels[i];
    if (!w.grounded_) continue;
    const Vector3 n = w.hit_.normal;
    const Vector3 heading = i < 2 ? steeredForward : forward;
    // The heading is flattened into the ground plane, so tyre forces run along the surface on a
    // slope too.
    along[i] = (heading - n * Vector3::dot(heading, n)).normalized();
    // On flat ground n is (0, 1, 0) and along (0, 0, 1), which gives (1, 0, 0), the wheel's right.
    across[i] = Vector3::cross(n, along[i]);
    // The bodies' velocities hold until the physics step: the one read with the ground serves.
    const Vector3 patch = w.patchVelocity_;
    contacts[i] = {true, {Vector3::dot(patch, along[i]), Vector3::dot(patch, across[i]), w.load_, w.surfaceFriction}};
  }
  const std::array<engine::vehicle::WheelForce, wheelCount> forces = vm.stepWheels(dt, contacts);

  const Vector3 centre = rb->worldCentreOfMass();
  const Quaternion steeredModel = Quaternion::angleAxis(vm.steerAngle(), Vector3::up());
  for (std::size_t i = 0; i < wheelCount; ++i) {
    Wheel& w = *wheels[i];
    const engine::vehicle::WheelState& state = vm.wheel(static_cast<engine::vehicle::WheelPosition>(i));
    w.sidewaysSlip_ = state.sidewaysSlip;
    w.forwardSlip_ = state.forwardSlip;
    w.spin_ = state.spin;
    // Wrapped so the angle keeps its precision on a long drive; fmod keeps the sign, so reversing
    // runs through 0 to -360.
    w.spinAngle_ = std::fmod(w.spinAngle_ + state.spin * dt * math::rad2Deg, 360.0f);
    if (w.grounded_) {
      const Vector3 contact = w.hit_.point;
      rb->addForceAtPosition(up * w.load_, contact);
      // With the centre of mass 0.5 m above the contact, the tyre force acts 0.125 m up, leaving a
      // roll arm of 0.375 m.
      const Vector3 lift = up * (tyreForceLift * Vector3::dot(centre - contact, up));
      rb->addForceAtPosition(along[i] * forces[i].forward + across[i] * forces[i].lateral, contact + lift);
    }
    // Only the wheel's first child is moved and turned. The wheel object stays at its mount,
    // because the next step's ray starts from its position.
    if (GameObject shown = w.gameObject().child(0)) {
      shown.setLocalPosition({0.0f, -w.drop_, 0.0f});
      const Quaternion spun = Quaternion::angleAxis(w.spinAngle_, Vector3::right());
      // The spin applies first, about the axle, then the steering turns the spinning wheel as a
      // whole.
      shown.setLocalRotation(i < 2 ? steeredModel * spun : spun);
    }
    // Marks and smoke read the slips stored above, so they come after them.
    layMarks(w);
    if (TyreSmoke* smoke = tyreSmoke_.get()) smoke->feed(w, velocity, dt, w.smokeOwed_);
  }
  // Drag grows with the square of speed: an airDrag of 0.4 gives 360 N at 30 m/s and 1440 N at 60.
  rb->addForce(velocity * (-model_->settings.body.airDrag * velocity.magnitude()));

  recover(dt);
  tuneEngineSound();
  tuneSkidSound();
}

void VehicleController::describe(FieldWriter& out) const {
  out.number("speed", speed());
  out.number("forwardSpeed", forwardSpeed());
  out.number("engineRpm", engineRpm());
  out.integer("gear", gear());
  out.number("steerAngle", steerAngle());
  out.number("throttle", command.throttle);
  out.number("brake", command.brake);
  out.number("handbrake", command.handbrake);
  out.number("steer", command.steer);
  out.boolean("hasDriver", hasDriver);
  out.number("damage", damage_);
  out.number("upsideDownTime", upsideDown_);
  out.boolean("hasSkidMarks", hasSkidMarks());
}

}  // namespace cd

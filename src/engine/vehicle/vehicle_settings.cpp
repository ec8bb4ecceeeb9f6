/*
 * Checks a car's tuning value by value and describes the first one out of range. settingsProblem()
 * walks the groups in a fixed order through one Checker, which keeps the first failure and ignores
 * whatever follows. The order matters: a value that serves as the limit of another is checked
 * before it, so the message names the root of the trouble and not a value measured against a bad
 * limit.
 */
#include "engine/vehicle/vehicle_settings.h"

#include <fmt/format.h>

#include <cmath>

namespace cd::engine::vehicle {

namespace {

// Collects the first value out of its range, by the name it has in the settings.
class Checker {
 public:
  // The bound itself fails: 0 is not above 0. Infinity and NaN fail in this and the other range
  // checks, whatever the bound.
  void above(const char* name, float value, float low) {
    if (!problem_ && !(std::isfinite(value) && value > low)) fail(name, value, fmt::format("above {}", low));
  }
  void atLeast(const char* name, float value, float low) {
    if (!problem_ && !(std::isfinite(value) && value >= low)) fail(name, value, fmt::format("at least {}", low));
  }
  // Both ends pass, so a value that must also be more than the low end needs a call to above()
  // first.
  void within(const char* name, float value, float low, float high) {
    if (!problem_ && !(std::isfinite(value) && value >= low && value <= high)) {
      fail(name, value, fmt::format("from {} to {}", low, high));
    }
  }
  // The name is a prefix, giving for example frontTyre.lateral.peakSlip in the message. Sliding
  // must start strictly past the peak: 0.1 and 0.4 pass, 0.1 and 0.1 do not.
  void curve(const std::string& name, const FrictionCurve& c) {
    above((name + ".peakSlip").c_str(), c.peakSlip, 0.0f);
    above((name + ".peak").c_str(), c.peak, 0.0f);
    above((name + ".slideSlip").c_str(), c.slideSlip, c.peakSlip);
    within((name + ".plateau").c_str(), c.plateau, 0.0f, 1.0f);
  }
  void tyre(const std::string& name, const TyreSettings& t) {
    above((name + ".friction").c_str(), t.friction, 0.0f);
    above((name + ".nominalLoad").c_str(), t.nominalLoad, 0.0f);
    atLeast((name + ".loadSensitivity").c_str(), t.loadSensitivity, 0.0f);
    curve(name + ".longitudinal", t.longitudinal);
    curve(name + ".lateral", t.lateral);
    above((name + ".relaxationLength").c_str(), t.relaxationLength, 0.0f);
    above((name + ".lowSpeed").c_str(), t.lowSpeed, 0.0f);
    atLeast((name + ".lowSpeedDampingRatio").c_str(), t.lowSpeedDampingRatio, 0.0f);
    atLeast((name + ".rollingResistance").c_str(), t.rollingResistance, 0.0f);
  }
  void suspension(const std::string& name, const SuspensionSettings& s) {
    above((name + ".travel").c_str(), s.travel, 0.0f);
    above((name + ".stiffness").c_str(), s.stiffness, 0.0f);
    atLeast((name + ".bumpDamping").c_str(), s.bumpDamping, 0.0f);
    atLeast((name + ".reboundDamping").c_str(), s.reboundDamping, 0.0f);
    atLeast((name + ".bumpStopStiffness").c_str(), s.bumpStopStiffness, 0.0f);
    atLeast((name + ".antiRollStiffness").c_str(), s.antiRollStiffness, 0.0f);
  }
  // Tests for an earlier problem itself because some callers reach it directly. The message is
  // formatted into its own string, so the name may be a temporary.
  void fail(std::string_view name, float value, std::string_view range) {
    if (!problem_) problem_ = fmt::format("vehicle settings: {} must be {} (is {})", name, range, value);
  }
  std::optional<std::string> problem() const { return problem_; }

 private:
  std::optional<std::string> problem_;
};

}  // namespace

std::optional<std::string> settingsProblem(const VehicleSettings& s) {
  Checker c;
  const BodySettings& b = s.body;
  c.above("body.mass", b.mass, 0.0f);
  c.above("body.yawInertia", b.yawInertia, 0.0f);
  c.above("body.wheelbase", b.wheelbase, 0.0f);
  // The range below would let 0 through, so this call shuts it out; together they put the centre
  // of mass behind the front axle and no further back than the rear one.
  c.above("body.centreToFrontAxle", b.centreToFrontAxle, 0.0f);
  c.within("body.centreToFrontAxle", b.centreToFrontAxle, 0.0f, b.wheelbase);
  c.above("body.trackWidth", b.trackWidth, 0.0f);
  c.atLeast("body.centreHeight", b.centreHeight, 0.0f);
  c.atLeast("body.airDrag", b.airDrag, 0.0f);
  c.above("wheel.radius", s.wheel.radius, 0.0f);
  c.above("wheel.inertia", s.wheel.inertia, 0.0f);
  c.tyre("frontTyre", s.frontTyre);
  c.tyre("rearTyre", s.rearTyre);
  c.suspension("frontSuspension", s.frontSuspension);
  c.suspension("rearSuspension", s.rearSuspension);

  const EngineSettings& e = s.engine;
  c.above("engine.idleRpm", e.idleRpm, 0.0f);
  // Each speed is the floor of the next, so idle, peak and redline must rise strictly; the launch
  // speed may equal either end.
  c.above("engine.peakRpm", e.peakRpm, e.idleRpm);
  c.above("engine.redlineRpm", e.redlineRpm, e.peakRpm);
  c.within("engine.launchRpm", e.launchRpm, e.idleRpm, e.redlineRpm);
  c.atLeast("engine.idleTorque", e.idleTorque, 0.0f);
  c.above("engine.peakTorque", e.peakTorque, 0.0f);
  c.atLeast("engine.redlineTorque", e.redlineTorque, 0.0f);
  c.atLeast("engine.brakingTorque", e.brakingTorque, 0.0f);
  c.atLeast("engine.inertia", e.inertia, 0.0f);

  const GearboxSettings& g = s.gearbox;
  // With no gears the loop below does not run, so an empty list has to be reported here.
  if (g.forwardRatios.empty()) c.fail("gearbox.forwardRatios' count", 0.0f, "at least 1");
  for (std::size_t i = 0; i < g.forwardRatios.size(); ++i) {
    // First gear has none before it, and infinity lets any finite ratio pass. In 3.6, 2.2, 2.2 the
    // third gear fails, since equal ratios do not fall.
    const float previous = i == 0 ? INFINITY : g.forwardRatios[i - 1];
    c.above("gearbox.forwardRatios", g.forwardRatios[i], 0.0f);
    if (!(g.forwardRatios[i] < previous)) c.fail("gearbox.forwardRatios", g.forwardRatios[i], "falling gear by gear");
  }
  c.above("gearbox.reverseRatio", g.reverseRatio, 0.0f);
  c.above("gearbox.finalDrive", g.finalDrive, 0.0f);
  // The low end keeps the efficiency off zero.
  c.within("gearbox.efficiency", g.efficiency, 0.01f, 1.0f);
  c.within("gearbox.shiftUpRpm", g.shiftUpRpm, e.idleRpm, e.redlineRpm);
  // Limited by the shift-up speed just checked, so the two thresholds cannot cross, though they
  // may be equal.
  c.within("gearbox.shiftDownRpm", g.shiftDownRpm, 0.0f, g.shiftUpRpm);
  c.atLeast("gearbox.shiftTime", g.shiftTime, 0.0f);
  c.above("gearbox.standstillSpeed", g.standstillSpeed, 0.0f);
  c.atLeast("gearbox.reverseDelay", g.reverseDelay, 0.0f);

  c.atLeast("differential.preload", s.differential.preload, 0.0f);
  c.atLeast("differential.lockRatio", s.differential.lockRatio, 0.0f);
  c.atLeast("brakes.front", s.brakes.front, 0.0f);
  c.atLeast("brakes.rear", s.brakes.rear, 0.0f);
  c.atLeast("brakes.handbrake", s.brakes.handbrake, 0.0f);

  const SteeringSettings& st = s.steering;
  c.within("steering.lockAtRest", st.lockAtRest, 0.0f, 89.0f);
  // A lock at rest of 0 passes its own check but leaves no valid value here: 0 fails this line,
  // and anything more fails the next. The message then names lockAtSpeed.
  c.above("steering.lockAtSpeed", st.lockAtSpeed, 0.0f);
  c.within("steering.lockAtSpeed", st.lockAtSpeed, 0.0f, st.lockAtRest);
  c.above("steering.lockSpeed", st.lockSpeed, 0.0f);
  c.above("steering.steerRate", st.steerRate, 0.0f);
  c.above("steering.returnRate", st.returnRate, 0.0f);
  c.atLeast("steering.counterSteerMargin", st.counterSteerMargin, 0.0f);
  // Counter-steer can be given more lock than ordinary steering at rest, but not less.
  c.within("steering.counterSteerLock", st.counterSteerLock, st.lockAtRest, 89.0f);
  c.within("steering.selfAlign", st.selfAlign, 0.0f, 1.0f);
  // The lower end keeps VehicleModel::stepWheels() from dividing the step by zero; the upper end
  // bounds the work of one step. Counts in this range convert to float exactly.
  c.within("wheelSubsteps", static_cast<float>(s.wheelSubsteps), 1.0f, 64.0f);
  return c.problem();
}

}  // namespace cd::engine::vehicle

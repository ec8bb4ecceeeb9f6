/*
 * Checks the one-line complaint about vehicle settings that are out of range. Each case spoils one
 * value in a fresh set of defaults, and the full text is compared: the field's path, the limit and
 * the value found. The defaults must themselves pass, since a fault there could be reported in
 * place of the spoiled value.
 */
#include "engine/vehicle/vehicle_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace cd::engine::vehicle {
namespace {

TEST(VehicleSettingsTest, DefaultsAreUsable) { EXPECT_EQ(settingsProblem(VehicleSettings{}), std::nullopt); }

TEST(VehicleSettingsTest, AValueOutOfRangeIsNamedOnOneLine) {
  struct Case {
    std::function<void(VehicleSettings&)> spoil;
    std::string message;
  };
  // Some limits come from other fields: raising engine.peakRpm to 8000 gets engine.redlineRpm
  // named, because its unchanged 7200 is now below the peak. NAN and INFINITY are among the cases
  // because a plain comparison with 0 can miss them.
  const std::vector<Case> cases = {
      {[](VehicleSettings& s) { s.body.mass = 0.0f; }, "vehicle settings: body.mass must be above 0 (is 0)"},
      {[](VehicleSettings& s) { s.body.mass = NAN; }, "vehicle settings: body.mass must be above 0 (is nan)"},
      {[](VehicleSettings& s) { s.body.centreToFrontAxle = 3.0f; },
       "vehicle settings: body.centreToFrontAxle must be from 0 to 2.5 (is 3)"},
      {[](VehicleSettings& s) { s.wheel.radius = -0.3f; }, "vehicle settings: wheel.radius must be above 0 (is -0.3)"},
      {[](VehicleSettings& s) { s.rearTyre.lateral.slideSlip = 0.05f; },
       "vehicle settings: rearTyre.lateral.slideSlip must be above 0.1 (is 0.05)"},
      {[](VehicleSettings& s) { s.frontTyre.longitudinal.plateau = 1.5f; },
       "vehicle settings: frontTyre.longitudinal.plateau must be from 0 to 1 (is 1.5)"},
      {[](VehicleSettings& s) { s.frontSuspension.stiffness = INFINITY; },
       "vehicle settings: frontSuspension.stiffness must be above 0 (is inf)"},
      {[](VehicleSettings& s) { s.engine.peakRpm = 8000.0f; },
       "vehicle settings: engine.redlineRpm must be above 8000 (is 7200)"},
      {[](VehicleSettings& s) { s.gearbox.forwardRatios.clear(); },
       "vehicle settings: gearbox.forwardRatios' count must be at least 1 (is 0)"},
      {[](VehicleSettings& s) {
         // The second gear is the one at fault, so the message gives 3.5 and not 3.
         s.gearbox.forwardRatios = {3.0f, 3.5f};
       },
       "vehicle settings: gearbox.forwardRatios must be falling gear by gear (is 3.5)"},
      {[](VehicleSettings& s) { s.gearbox.shiftDownRpm = 7000.0f; },
       "vehicle settings: gearbox.shiftDownRpm must be from 0 to 6800 (is 7000)"},
      {[](VehicleSettings& s) { s.steering.lockAtSpeed = 0.0f; },
       "vehicle settings: steering.lockAtSpeed must be above 0 (is 0)"},
      {[](VehicleSettings& s) { s.steering.selfAlign = 1.5f; },
       "vehicle settings: steering.selfAlign must be from 0 to 1 (is 1.5)"},
      {[](VehicleSettings& s) { s.wheelSubsteps = 0; }, "vehicle settings: wheelSubsteps must be from 1 to 64 (is 0)"},
  };
  for (const Case& c : cases) {
    VehicleSettings settings;
    c.spoil(settings);
    // Settings wrongly accepted compare as "nothing", so the failure shows the expected message
    // against it.
    EXPECT_EQ(settingsProblem(settings).value_or("nothing"), c.message);
  }
}

}  // namespace
}  // namespace cd::engine::vehicle

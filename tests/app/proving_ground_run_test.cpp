/*
 * Drives the car on the proving ground by script and inspects the state dump printed at the end.
 * The script builds up speed for 3 seconds, then pulls the handbrake and steers before dumping.
 * The test looks objects up by name in the first scene and reads their components' values, so the
 * speed, wheel slip and skid marks all belong to the same moment.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "scripted_dumps.h"

namespace cd {
namespace {

using test::findObject;

TEST(ProvingGroundRun, AHandbrakeTurnOnKeysShowsTheRearWheelsSlidingInTheDump) {
  const auto dir = test::freshTestFolder("proving");
  const auto script = dir / "script.txt";
  std::ofstream(script) << "axis Vertical 1\n"
                           "wait 3\n"
                           "key down Space\n"
                           "axis Horizontal 1\n"
                           "wait 0.7\n"
                           "dump\n";
  // Standard output is parsed as a single JSON document below, so standard error has to be kept
  // out of it.
  const test::ProgramResult r = test::runProgramApart("--headless --scene proving_ground --data-dir " +
                                                      (dir / "data").string() + " --script " + script.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json dump = nlohmann::json::parse(r.out);
  const nlohmann::json& objects = dump["scenes"][0]["objects"];
  const nlohmann::json* car = findObject(objects, "Car");
  ASSERT_NE(car, nullptr) << r.out;
  EXPECT_GT((*car)["RaceVehicleController"]["speed"].get<double>(), 5.0);
  // 0.7 s into the turn both rear wheels slide at more than 30 degrees, past what the drift
  // award takes for a skid.
  for (const char* name : {"Wheel_RL", "Wheel_RR"}) {
    const nlohmann::json* wheel = findObject(objects, name);
    ASSERT_NE(wheel, nullptr) << name;
    // The bound is twice the wheel's startSlip of 0.25, checked next.
    EXPECT_GT((*wheel)["RaceWheel"]["sidewaysSlip"].get<double>(), 0.5) << name;
    // 0.25 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ((*wheel)["RaceWheel"]["startSlip"].get<double>(), 0.25) << name;
  }
  for (const char* name : {"Wheel_FL", "Wheel_FR", "Chassis", "Body", "EngineOnThrottle", "EngineOffThrottle",
                           "MainCamera", "SkidMarks", "Ramp", "Wall", "Sun"}) {
    EXPECT_NE(findObject(objects, name), nullptr) << name;
  }
  EXPECT_EQ((*findObject(objects, "CoinCollider"))["tag"], "carCoinCollider");
  EXPECT_GT((*findObject(objects, "SkidMarks"))["SkidMarks"]["segments"].get<int>(), 0);
}

}  // namespace
}  // namespace cd

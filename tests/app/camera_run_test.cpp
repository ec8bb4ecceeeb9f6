#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "scripted_dumps.h"

namespace cd {
namespace {

namespace fs = std::filesystem;

/// Headless runs straight into a scene, scripted, each in a fresh data folder.
class CameraRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::freshTestFolder("cameras"); }

  test::DumpedRun run(const std::string& scene, const std::string& script) {
    const fs::path scriptFile = dir / ("script" + std::to_string(++runs) + ".txt");
    return test::runScripted(scriptFile, script,
                             "--seed 5 --scene " + scene + " --data-dir " + (dir / "data").string());
  }

  fs::path dir;
  int runs = 0;
};

/// Whether the object of that name in dump `i` carries the main tag and is the main camera.
void expectInUse(const test::DumpedRun& r, std::size_t i, const std::string& name, bool inUse) {
  const nlohmann::json& camera = r.object(i, name);
  EXPECT_EQ(camera["tag"] == "MainCamera", inUse) << name << " in dump " << i;
  EXPECT_EQ(camera["camera"]["main"], inUse) << name << " in dump " << i;
  EXPECT_EQ(camera["camera"]["enabled"], inUse) << name << " in dump " << i;
}

TEST_F(CameraRunTest, TheHudCameraButtonAndTheCKeySwitchToTheChaseCameraAndBack) {
  const test::DumpedRun r = run("city",
                                "frames 30\n"
                                "dump\n"
                                "click Button_Camera\n"
                                "frames 30\n"
                                "dump\n"
                                "click Button_Camera\n"
                                "frames 1\n"
                                "dump\n"
                                "key tap C\n"
                                "frames 1\n"
                                "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 4u);
  const bool chase[] = {false, true, false, true};
  for (std::size_t i = 0; i < 4; ++i) {
    expectInUse(r, i, "MainCamera", !chase[i]);
    expectInUse(r, i, "ChaseCamera", chase[i]);
    EXPECT_EQ(r.object(i, "RaceCameraSwitch")["RaceCameraSwitch"]["chaseInUse"], chase[i]) << i;
    // Either way the player's car is in view.
    const nlohmann::json* body = test::findObject(r.object(i, "Car")["children"], "Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ((*body)["visible"], true) << i;
  }
  const nlohmann::json& chaseCamera = r.object(1, "ChaseCamera");
  EXPECT_EQ(chaseCamera["MySmoothFollow"]["target"], "Car");
  EXPECT_EQ(chaseCamera["CameraSmoothLookAt"]["targetObj"], "Car");
}

TEST_F(CameraRunTest, BehindTheMenuTheOrbitCameraTurnsRoundTheCarAfterItsIdleFramesAndUnderADragAndZoomsByTheWheel) {
  const test::DumpedRun r = run("menu",
                                "frames 40\n"
                                "dump\n"
                                "frames 120\n"
                                "dump\n"
                                "expect-active Button_Play true\n"
                                "pointer down 100 650\n"  // the top left corner, clear of the buttons
                                "pointer move 120 650\n"
                                "pointer up 120 650\n"
                                "scroll 1\n"
                                "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 3u);
  const nlohmann::json& before = r.object(0, "MainCamera");
  const nlohmann::json& after = r.object(1, "MainCamera");
  EXPECT_EQ(before["camera"]["main"], true);
  EXPECT_EQ(before["CameraRotate"]["targetObject"], "ShowcaseCarCentre");
  const double startYaw = before["CameraRotate"]["xDeg"];
  EXPECT_NEAR(startYaw, 150.0, 1e-3) << "still waiting";
  EXPECT_GT(after["CameraRotate"]["xDeg"].get<double>(), startYaw + 0.01) << "turning";
  EXPECT_NE(after["position"], before["position"]);
  // 20 pixels right: 2 units of "Mouse X", 8 degrees; the idle frames after it add a trifle at most.
  const nlohmann::json& dragged = r.object(2, "MainCamera")["CameraRotate"];
  EXPECT_NEAR(dragged["xDeg"].get<double>() - after["CameraRotate"]["xDeg"].get<double>(), 8.0, 0.01);
  // A notch, 0.1 of the wheel: 8 per cent nearer than the 6.5 it keeps, followed a tenth of the way.
  EXPECT_NEAR(dragged["currentDistance"].get<double>(), 6.5 - 0.052, 1e-4);
  const nlohmann::json* body = test::findObject(r.object(1, "ShowcaseCar")["children"], "Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ((*body)["visible"], true);
}

}  // namespace
}  // namespace cd

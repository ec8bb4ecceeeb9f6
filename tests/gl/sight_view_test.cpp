// What a player sees of the pickups from the start: beacons over the rooftops, drawn here in
// this process, and the HUD's minimap in a screenshot of the program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/program_runner.h"
#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/input/state.h"
#include "engine/physics/system.h"
#include "engine/render/gl/display.h"
#include "engine/render/png_image.h"
#include "engine/render/system.h"
#include "engine/ui/system.h"
#include "gl/gl_scene_fixture.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/time.h"
#include "race/pickups.h"
#include "scenes/scenes.h"
#include "support/data_files.h"

namespace cd::test {
namespace {

// The view is kept small, so one pixel covers a lot of the city. The sampling loop also uses these
// sizes as the exclusive bounds for the pixels it may read.
constexpr int viewWidth = 480;
constexpr int viewHeight = 270;

// Sums the channel gaps regardless of sign, so a pixel that turns brighter in red and darker in
// blue still counts as changed: (10, 20, 30) against (20, 15, 40) gives 25.
int difference(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

/// The city at the start of a race, drawn offscreen at a size where a far beacon is a few pixels wide.
class BeaconView : public ::testing::Test {
 protected:
  BeaconView() : runtime(config()) {
    runtime.setLogSink([](LogLevel, std::string_view) {});
  }

  void SetUp() override {
    std::string error;
    // Opened here and not in the constructor because a skip raised in SetUp keeps the test body
    // from running, so the body can rely on a display.
    display = openOffscreenDisplay(render, viewWidth, viewHeight, error);
    if (!display) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: " << error;
  }

  static engine::RuntimeConfig config() { return drawnConfig(viewWidth, viewHeight); }

  // Steps the runtime before reading the screen, so a change made to the scene beforehand, such as
  // a disabled renderer, is in the picture returned.
  engine::Image frame() {
    runtime.step(1.0f / 60.0f);
    return display->screen().lastFrame();
  }

  engine::Runtime runtime;
  engine::RenderSystem render;
  engine::PhysicsSystem physics;
  engine::InputState input;
  engine::UiSystem ui;
  engine::AudioSystem audio;
  // Declared last so that it is destroyed first, while the render system it was opened with still
  // exists.
  std::unique_ptr<engine::GlDisplay> display;
};

/// Whether a static, solid collider stands between the eye and the point.
bool hidden(Vector3 eye, Vector3 point) {
  const Vector3 to = point - eye;
  const float distance = to.magnitude();
  std::vector<RaycastHit> hits;
  // The direction is normalised by the distance, so the two points must not coincide. The ray
  // stops 0.5 short, which keeps whatever stands at the point itself from counting as cover.
  Physics::raycastAll(eye, to * (1.0f / distance), distance - 0.5f, Physics::allLayers, hits);
  for (const RaycastHit& hit : hits) {
    // Hits with a rigidbody are passed over because something movable is not a building, and
    // triggers because they block no view.
    if (!hit.rigidbody && !hit.collider->isTrigger()) return true;
  }
  return false;
}

TEST_F(BeaconView, FromTheStartFarBeaconsShowOverTheRooftopsThatHideTheirPickups) {
  scenes::registerAll();
  runtime.start("city");
  for (int i = 0; i < 40; ++i) runtime.step(1.0f / 60.0f);
  // Held all but still, so that the two frames differ only by the beacons.
  Time::setTimeScale(1e-6f);
  std::vector<GameObject> beacons;
  for (Id id : runtime.world().objects()) {
    const GameObject o(id);
    if (o.name() == "Beacon" && o.getComponent<MeshRenderer>()) beacons.push_back(o);
  }
  ASSERT_FALSE(beacons.empty());
  const engine::Image lit = frame();
  // Only the renderers go off, after the lit frame is taken; the objects stay, so their positions
  // can still be read below.
  for (GameObject b : beacons) b.getComponent<MeshRenderer>()->enabled = false;
  const engine::Image dark = frame();
  Time::setTimeScale(1.0f);

  const Camera& camera = *Camera::main();
  const Vector3 eye = camera.gameObject().position();
  int far = 0;
  int seen = 0;
  for (GameObject b : beacons) {
    const Vector3 foot = b.position() + Vector3{0.0f, 1.0f, 0.0f};
    // The distance is measured on the ground plane, leaving height out. Beacons whose foot is in
    // plain sight are dropped too, since they would prove nothing about showing over rooftops.
    if (std::hypot(foot.x - eye.x, foot.z - eye.z) < 150.0f || !hidden(eye, foot)) continue;
    bool inView = false;
    bool shows = false;
    // Samples the column at world heights 20 to 50, one unit apart. Points behind the camera or
    // off the screen are skipped before the cast, which keeps the pixel reads inside the image.
    for (float y = 20.0f; y <= 50.0f; y += 1.0f) {
      const Vector3 p = camera.worldToScreenPoint({foot.x, y, foot.z});
      if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x >= viewWidth || p.y >= viewHeight) continue;
      inView = true;
      const int x = static_cast<int>(p.x);
      const int row = static_cast<int>(p.y);
      // One changed sample is enough, and it stays set for the rest of the column.
      shows = shows || difference(rgbOf(lit.pixel(x, row)), rgbOf(dark.pixel(x, row))) > 24;
    }
    far += inView;
    seen += inView && shows;
  }
  // This minimum keeps the ratio below from passing on an empty or tiny sample.
  EXPECT_GE(far, 8) << "pickups 150 m off, behind buildings, in the start's view";
  // Three quarters in whole numbers: with 8 far beacons, 6 seen pass (24 >= 24) and 5 fail (20 <
  // 24).
  EXPECT_GE(seen * 4, far * 3) << seen << " of " << far << " far, hidden pickups show their beacons";
}

/// The program in a window drawn offscreen, run by a script.
class SightScreenshot : public ::testing::Test {
 protected:
  SightScreenshot() : folder(freshFolder("sight_screenshot")) {}
  std::filesystem::path folder;
};

TEST_F(SightScreenshot, TheMinimapShowsTheStreetsTheCarsArrowAndDotsOfBothKinds) {
  constexpr int w = 960;
  constexpr int h = 540;
  const std::string shot = (folder / "minimap.png").string();
  const auto script = folder / "minimap.script";
  // The stream is a temporary, closed at the end of this statement, so the script is fully written
  // before the program starts.
  std::ofstream(script) << "frames 20\nscreenshot " << shot << "\n";
  const ProgramResult run = runProgram("--offscreen --screen 960x540 --seed 1 --scene city --data-dir " +
                                       folder.string() + " --script " + script.string());
  // Only a failure that names the offscreen option skips the test; any other non-zero exit fails
  // it on the next line.
  if (run.exitCode == 1 && run.out.find("citydrift: --offscreen: ") != std::string::npos) GTEST_SKIP() << run.out;
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::string error;
  const auto image = engine::readPng(shot, error);
  ASSERT_TRUE(image) << error << "\n" << run.out;

  // Where the HUD lays the map: 210 UI units square, centred at (565, -50).
  const float k = static_cast<float>(h) / uiLayoutHeight;
  const int left = static_cast<int>(w * 0.5f + (565.0f - 105.0f) * k);
  const int right = static_cast<int>(w * 0.5f + (565.0f + 105.0f) * k);
  const int bottom = static_cast<int>(h * 0.5f + (-50.0f - 105.0f) * k);
  const int top = static_cast<int>(h * 0.5f + (-50.0f + 105.0f) * k);
  int gold = 0;
  int blue = 0;
  int white = 0;
  int grey = 0;
  // Rows count upwards from the bottom. The 2 pixel inset keeps the map's edge out of the counts,
  // hence the 4 taken off each side in the area.
  for (int y = bottom + 2; y < top - 2; ++y) {
    for (int x = left + 2; x < right - 2; ++x) {
      const Rgb c = rgbOf(image->pixel(x, y));
      // The four ranges don't overlap, so a pixel adds to at most one count.
      gold += c.r > 200 && c.g > 150 && c.b < 110;
      blue += c.b > 200 && c.r < 160;
      white += c.r > 235 && c.g > 235 && c.b > 235;
      grey += std::abs(c.r - c.b) < 30 && c.r > 90 && c.r < 200;
    }
  }
  const int area = (right - left - 4) * (top - bottom - 4);
  EXPECT_GT(gold, 500) << "coin dots";
  EXPECT_GT(blue, 100) << "clock dots";
  EXPECT_GT(white, 25) << "the car's arrow";
  EXPECT_GT(grey * 4, area) << "streets";
  // The arrow at the start: the map's city spans x -305..75 and z -285..95 across the square.
  const int carX = static_cast<int>(left + (-100.0f + 305.0f) / 380.0f * (right - left));
  const int carY = static_cast<int>(bottom + (-105.0f + 285.0f) / 380.0f * (top - bottom));
  // Counts white again in a 13 by 13 pixel window, since the total above would also pass with the
  // arrow in the wrong place.
  int arrowNearCar = 0;
  for (int y = carY - 6; y <= carY + 6; ++y) {
    for (int x = carX - 6; x <= carX + 6; ++x) {
      const Rgb c = rgbOf(image->pixel(x, y));
      arrowNearCar += c.r > 235 && c.g > 235 && c.b > 235;
    }
  }
  EXPECT_GT(arrowNearCar, 25) << "the arrow stands where the car starts";
}

}  // namespace
}  // namespace cd::test

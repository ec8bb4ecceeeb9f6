// The game's own scenes drawn offscreen: in this process, where the test can ask where the
// car is, and through the program with a script, as a player's screenshot is taken.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/program_runner.h"
#include "gl/gl_scene_fixture.h"
#include "platform/system.h"
#include "platform/vehicle.h"
#include "scenes/scenes.h"
#include "support/data_files.h"

namespace cd::test {
namespace {

/// Distinct colours in the image, counted on a coarse grid: a blank frame has one.
std::size_t colours(const engine::Image& image) {
  // Every fourth pixel both ways: a 320 by 180 image gives 80 by 45 samples. Details smaller than
  // the grid can be missed, so the count is a lower bound.
  std::set<std::uint32_t> seen;
  for (int y = 0; y < image.height; y += 4) {
    for (int x = 0; x < image.width; x += 4) seen.insert(image.pixel(x, y));
  }
  return seen.size();
}

// Visits the object's own renderer, then its children depth first. An object without a renderer is
// passed over but its children are still searched.
template <class Visit>
void forEachPart(GameObject o, Visit visit) {
  if (auto renderer = o.getComponent<MeshRenderer>()) visit(*renderer);
  for (int i = 0; i < o.childCount(); ++i) forEachPart(o.child(i), visit);
}

using GlCityTest = GlGameSceneTest;

TEST_F(GlCityTest, TheCarShowsInItsPaintWhereTheCameraSeesItAndTheSkyAboveTheStreets) {
  scenes::registerAll();
  runtime.start("city");
  for (int i = 0; i < 30; ++i) runtime.step(1.0f / 60.0f);
  auto follow = Camera::main()->gameObject().getComponent<VehicleCamera>();
  ASSERT_TRUE(follow && follow->target());
  GameObject body = follow->target()->gameObject().findChild("Chassis/Body");
  ASSERT_TRUE(body);
  // A paint no part of the city has, so that only the car can show it.
  body.getComponent<MeshRenderer>()->setSharedMaterialColor({0.9f, 0.1f, 0.8f, 1.0f});
  const engine::Image image = frame();

  // The car's box on the screen holds the paint, and hardly any of it shows elsewhere.
  float left = width, right = 0, bottom = height, top = 0;
  forEachPart(body.parent(), [&](const MeshRenderer& part) {
    const Bounds box = part.worldBounds();
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 p = Camera::main()->worldToScreenPoint(
          box.center + Vector3{corner & 1 ? box.extents.x : -box.extents.x, corner & 2 ? box.extents.y : -box.extents.y,
                               corner & 4 ? box.extents.z : -box.extents.z});
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      bottom = std::min(bottom, p.y);
      top = std::max(top, p.y);
    }
  });
  ASSERT_TRUE(left >= 0 && right < width && bottom >= 0 && top < height) << "the car is in view";
  int inside = 0, paintedInside = 0, paintedOutside = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = rgbOf(image.pixel(x, y));
      const bool painted = c.r > 2 * c.g + 40 && c.b > 2 * c.g + 40;
      if (x >= left && x <= right && y >= bottom && y <= top) {
        ++inside;
        paintedInside += painted;
      } else {
        paintedOutside += painted;
      }
    }
  }
  EXPECT_GT(paintedInside * 3, inside) << paintedInside << " of " << inside;
  EXPECT_LT(paintedOutside * 20, paintedInside) << paintedOutside << " outside";
  // Most of the top row, not one pixel of it: the pickups' beacons rise into the sky.
  int skyPixels = 0;
  for (int x = 0; x < width; ++x) {
    const Rgb sky = rgbOf(image.pixel(x, height - 2));
    skyPixels += sky.b > sky.r;
  }
  EXPECT_GT(skyPixels * 2, width) << "the top of the view is sky";
  EXPECT_GT(colours(image), 20u);
}

/// A scripted run of the program drawing offscreen, and the same script headless.
class ScreenshotRunTest : public ::testing::Test {
 protected:
  ScreenshotRunTest() : folder(freshFolder("screenshot_run")) {}

  std::string script(const std::string& shot) {
    const auto path = folder / "shot.script";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it. A second call overwrites the first script.
    std::ofstream(path) << "frames 40\nscreenshot " << shot << "\n";
    return path.string();
  }

  std::filesystem::path folder;
};

TEST_F(ScreenshotRunTest, EachDrivingSceneOffscreenWritesAFrameThatIsNotBlank) {
  for (const char* scene : {"city", "proving_ground"}) {
    const std::string shot = (folder / (std::string(scene) + ".png")).string();
    const ProgramResult run = runProgram("--offscreen --screen 320x180 --seed 3 --scene " + std::string(scene) +
                                         " --data-dir " + folder.string() + " --script " + script(shot));
    // Exit code 1 together with this message means that offscreen drawing could not be had, which
    // skips the test. A failure of another kind goes on to the assertion and shows the program's
    // output.
    if (run.exitCode == 1 && run.out.find("citydrift: --offscreen: ") != std::string::npos) GTEST_SKIP() << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::string error;
    const auto image = engine::readPng(shot, error);
    ASSERT_TRUE(image) << scene << ": " << error << "\n" << run.out;
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(image->height, 180);
    EXPECT_GT(colours(*image), 8u) << scene;
  }
}

TEST_F(ScreenshotRunTest, HeadlessTheScreenshotLineWarnsAndWritesNothing) {
  const std::string shot = (folder / "headless.png").string();
  const ProgramResult run =
      runProgram("--headless --scene city --data-dir " + folder.string() + " --script " + script(shot));
  // A screenshot that cannot be taken is a warning, so the script still ends with success.
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("warning: screenshot " + shot + " not written: a headless run renders no frames"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace cd::test

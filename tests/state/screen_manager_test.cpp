/*
 * Checks the screen metrics ScreenManager derives from the pixel size held by the engine runtime.
 * The longer side is taken as the width, and lengths are scaled to a UI 768 units high. Measuring
 * happens on construction and again on InitializeScreen, so a test must set the runtime's screen
 * first.
 */
#include "state/screen_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"

namespace cd {
namespace {

struct Metrics {
  float screenWidth;
  float screenHeight;
  float screenWidthDiff;
  float screenHeightDiff;
  float uiCoeff;
  float uiScreenRight;
};

Metrics read(const ScreenManager& s) {
  return {s.screenWidth, s.screenHeight, s.screenWidthDiff, s.screenHeightDiff, s.uiCoeff, s.uiScreenRight};
}

// Pixel sizes and the half height must match exactly; the scaled values get a tolerance because
// the expected numbers are rounded decimals.
void expectNear(const Metrics& actual, const Metrics& expected, const char* what) {
  EXPECT_EQ(actual.screenWidth, expected.screenWidth) << what;
  EXPECT_EQ(actual.screenHeight, expected.screenHeight) << what;
  EXPECT_NEAR(actual.screenWidthDiff, expected.screenWidthDiff, 1e-3) << what;
  EXPECT_EQ(actual.screenHeightDiff, expected.screenHeightDiff) << what;
  EXPECT_NEAR(actual.uiCoeff, expected.uiCoeff, 1e-5) << what;
  EXPECT_NEAR(actual.uiScreenRight, expected.uiScreenRight, 1e-3) << what;
}

// Exact comparison is right here, since both sides come from the same calculation and not from
// rounded literals.
void expectSame(const Metrics& a, const Metrics& b) {
  EXPECT_EQ(a.screenWidth, b.screenWidth);
  EXPECT_EQ(a.screenHeight, b.screenHeight);
  EXPECT_EQ(a.screenWidthDiff, b.screenWidthDiff);
  EXPECT_EQ(a.screenHeightDiff, b.screenHeightDiff);
  EXPECT_EQ(a.uiCoeff, b.uiCoeff);
  EXPECT_EQ(a.uiScreenRight, b.uiScreenRight);
}

class ScreenManagerTest : public ::testing::Test {
 protected:
  Metrics measured(int width, int height) {
    runtime.setScreen(width, height, 96.0f);
    return read(ScreenManager());
  }
  engine::Runtime runtime;
};

TEST_F(ScreenManagerTest, MetricsInUnitsOfAUiSevenHundredSixtyEightHigh) {
  struct Case {
    const char* what;
    int width;
    int height;
    Metrics expected;
  };
  // For 1920x1080 the coefficient is 768 / 1080 = 0.71111, the half width 1920 * 0.71111 / 2 =
  // 682.667 and the half height 768 / 2 = 384. The portrait case swaps the sides and expects the
  // same numbers.
  const std::vector<Case> cases = {
      {"landscape 1920x1080", 1920, 1080, {1920, 1080, 682.667f, 384, 0.71111f, 682.667f}},
      {"portrait 1080x1920", 1080, 1920, {1920, 1080, 682.667f, 384, 0.71111f, 682.667f}},
      {"the layout size", 1024, 768, {1024, 768, 512, 384, 1, 512}},
      {"square", 1000, 1000, {1000, 1000, 384, 384, 0.768f, 384}},
      {"tall phone", 1170, 2532, {2532, 1170, 831.0154f, 384, 0.6564103f, 831.0154f}},
  };
  for (const Case& c : cases) expectNear(measured(c.width, c.height), c.expected, c.what);
}

TEST_F(ScreenManagerTest, PortraitGivesExactlyTheLandscapeValues) {
  expectSame(measured(1080, 1920), measured(1920, 1080));
  expectSame(measured(720, 1280), measured(1280, 720));
}

TEST_F(ScreenManagerTest, InitializeScreenMeasuresAgain) {
  runtime.setScreen(1024, 768, 96.0f);
  ScreenManager screen;
  runtime.setScreen(1920, 1080, 96.0f);
  screen.InitializeScreen();
  expectSame(read(screen), measured(1920, 1080));
}

TEST_F(ScreenManagerTest, ScreenWithoutAreaKeepsTheLastMetrics) {
  runtime.setScreen(1920, 1080, 96.0f);
  ScreenManager screen;
  const Metrics before = read(screen);
  // One side of zero is enough to make the size unusable. The earlier metrics must then survive
  // whole, with no field updated on its own.
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 0}, {1920, 0}, {0, 1080}}) {
    runtime.setScreen(width, height, 96.0f);
    screen.InitializeScreen();
    expectSame(read(screen), before);
  }
}

}  // namespace
}  // namespace cd

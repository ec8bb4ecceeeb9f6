// Scripted runs of the program drawing offscreen at 1280x720 from a fresh data folder: the
// screenshots show the widgets where the layout puts them, the car in its paint and the HUD's
// text. Pixels are compared within tolerances: lighting and the rasteriser vary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/scripted_dumps.h"
#include "engine/render/png_image.h"
#include "engine/ui/draw_list.h"
#include "gl/gl_scene_fixture.h"
#include "platform/ui.h"

namespace cd::test {
namespace {

namespace fs = std::filesystem;

constexpr int screenWidth = 1280;
constexpr int screenHeight = 720;

/// UI units to this screen's pixels (y from the bottom), as uiToScreen maps them.
Vector2 pixelOf(Vector2 ui) {
  // Scale comes from the height alone and the width just sets the middle, so UI point (0, 0) lands
  // on pixel (640, 360).
  const float k = static_cast<float>(screenHeight) / uiLayoutHeight;
  return {ui.x * k + screenWidth * 0.5f, ui.y * k + screenHeight * 0.5f};
}

// Alpha is dropped, so a colour seen through something else has to be blended before it comes
// here, as the menu test does for its dimmed buttons.
Rgb rgbOfColour(Color c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

std::string show(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Channels are compared one by one and the limit is included: (100, 100, 100) and (110, 90, 100)
// are near at 10.
bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

/// Hue in degrees and saturation 0..1.
struct Hue {
  float degrees, saturation;
};

// Channels may be on any common scale, since only their ratios count: paint in 0..1 and pixels in
// 0..255 can be compared. (0.2, 0.4, 0.6) peaks in blue, giving 4 - 0.5 = 3.5 sixths of the
// circle, 210 degrees, with saturation 0.67. Greys and black give 0 for both, which also avoids
// dividing by zero.
Hue hueOf(float r, float g, float b) {
  const float hi = std::max({r, g, b});
  const float lo = std::min({r, g, b});
  if (hi <= 0.0f || hi == lo) return {0.0f, 0.0f};
  const float d = hi - lo;
  float h = hi == r ? (g - b) / d : hi == g ? 2.0f + (b - r) / d : 4.0f + (r - g) / d;
  h *= 60.0f;
  // Reds that lean to blue come out negative: (1, 0, 0.5) gives -30, which becomes 330.
  if (h < 0.0f) h += 360.0f;
  return {h, d / hi};
}

// Goes the short way round the circle, for hues within 0..360: 350 and 10 are 20 apart, not 340.
float hueDistance(float a, float b) {
  const float d = std::fabs(a - b);
  return std::min(d, 360.0f - d);
}

/// Distinct colours in the image on a coarse grid: a blank frame has one.
std::size_t colours(const engine::Image& image) {
  std::set<std::uint32_t> seen;
  // Every eighth pixel each way is 160 by 90 samples at 1280x720, enough to tell a drawn screen
  // from a blank one.
  for (int y = 0; y < image.height; y += 8) {
    for (int x = 0; x < image.width; x += 8) seen.insert(image.pixel(x, y));
  }
  return seen.size();
}

/// Pixel rectangle, y from the bottom.
struct Box {
  // In countIn the left and bottom edges are included and the right and top ones are not, which
  // agrees with area().
  int left, bottom, right, top;
};

Box boxOf(Vector2 uiCentre, Vector2 uiSize) {
  const Vector2 lo = pixelOf(uiCentre - uiSize * 0.5f);
  const Vector2 hi = pixelOf(uiCentre + uiSize * 0.5f);
  return {static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x), static_cast<int>(hi.y)};
}

template <class Test>
int countIn(const engine::Image& image, Box box, Test test) {
  // The box is clipped to the image, so one that hangs over the edge is counted in part and one
  // wholly outside gives 0. The test's true or false is added as 1 or 0.
  int n = 0;
  for (int y = std::max(box.bottom, 0); y < std::min(box.top, image.height); ++y) {
    for (int x = std::max(box.left, 0); x < std::min(box.right, image.width); ++x) n += test(rgbOf(image.pixel(x, y)));
  }
  return n;
}

// Takes the whole box, unclipped: parts off the screen still weigh in a share and lower it. A box
// used as a divisor must not be empty.
int area(Box b) { return (b.right - b.left) * (b.top - b.bottom); }

// A test calls run() once, then reads widget positions from its dumps and pixels from its
// screenshots through shot(). The script and data names are fixed, so a second run() in one test
// would share the first one's data folder.
class OffscreenScreens : public ::testing::Test {
 protected:
  void SetUp() override { dir = freshTestFolder("screens"); }

  /// Runs the script offscreen; `SHOT` in it stands for the test's folder.
  DumpedRun run(std::string script) {
    for (auto at = script.find("SHOT"); at != std::string::npos; at = script.find("SHOT", at)) {
      script.replace(at, 4, dir.string());
    }
    std::ofstream(dir / "script.txt") << script;
    const ProgramResult p = runProgramApart("--offscreen --screen 1280x720 --seed 3 --data-dir " +
                                            (dir / "data").string() + " --script " + (dir / "script.txt").string());
    DumpedRun r{p.exitCode, p.err, {}};
    std::istringstream lines(p.out);
    // Each line of standard output has to be a whole JSON dump; parse throws on anything else.
    for (std::string l; std::getline(lines, l);) r.dumps.push_back(nlohmann::json::parse(l));
    return r;
  }

  static bool noOpenGl(const DumpedRun& r) {
    // Both the exit code and the message must match, so that a run failing for another reason
    // fails its test instead of skipping it.
    return r.exitCode == 1 && r.err.find("citydrift: --offscreen: ") != std::string::npos;
  }

  // Fatal assertions need a function returning void, so a file that cannot be read is reported
  // with ADD_FAILURE and an empty image comes back. Callers assert a width above 0 before they
  // sample it.
  engine::Image shot(const std::string& name) {
    std::string error;
    auto image = engine::readPng((dir / name).string(), error);
    if (!image) {
      ADD_FAILURE() << error;
      return {};
    }
    EXPECT_EQ(image->width, screenWidth);
    EXPECT_EQ(image->height, screenHeight);
    EXPECT_GT(colours(*image), 20u) << name << " is not blank";
    return *image;
  }

  /// A widget's centre in UI units from dump `i`.
  static Vector2 centreOf(const DumpedRun& r, std::size_t i, const std::string& name) {
    const nlohmann::json& p = r.object(i, name)["position"];
    // Without a position the result is (0, 0), the middle of the screen, and the caller's pixel
    // checks then look there.
    if (!p.is_array()) return {};
    return {p[0].get<float>(), p[1].get<float>()};
  }

  /// Points well inside a button, clear of its rounded corners and its centred caption, show `colour`.
  static void expectFilled(const engine::Image& image, Vector2 uiCentre, Vector2 uiSize, Color colour,
                           const std::string& what) {
    const Rgb want = rgbOfColour(colour);
    // Four points, at 42% of the width and 30% of the height from the centre: 109 and 19 units for
    // a button of 260 by 64.
    for (float sx : {-0.42f, 0.42f}) {
      for (float sy : {-0.3f, 0.3f}) {
        const Vector2 p = pixelOf(uiCentre + Vector2{uiSize.x * sx, uiSize.y * sy});
        const Rgb got = rgbOf(image.pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
        EXPECT_TRUE(near(got, want, 10)) << what << " at " << p.x << "," << p.y << ": " << show(got) << " not "
                                         << show(want);
      }
    }
  }

  /// The share of the box's pixels whose hue is the paint's: lit and shaded faces keep the hue.
  static float paintShare(const engine::Image& image, Box box, const nlohmann::json& paint) {
    // Brightness is left out because shading scales the channels together. A pixel counts when its
    // hue is within 15 degrees of the paint's and its saturation is over half the paint's, which
    // keeps out the greyer surroundings.
    const Hue want = hueOf(paint[0].get<float>(), paint[1].get<float>(), paint[2].get<float>());
    const int painted = countIn(image, box, [&](Rgb c) {
      const Hue h = hueOf(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
      return h.saturation > 0.5f * want.saturation && hueDistance(h.degrees, want.degrees) < 15.0f;
    });
    return static_cast<float>(painted) / static_cast<float>(area(box));
  }

  fs::path dir;
};

TEST_F(OffscreenScreens, TheMenuWithItsOptionsDialogOpen) {
  // The dump and the screenshot follow each other with no frames asked for between them, so the
  // positions read from one fit the picture in the other.
  const DumpedRun r =
      run("until-scene menu\n"
          "click Button_Options\n"
          "frames 2\n"
          "dump\n"
          "screenshot SHOT/menu.png\n");
  if (noOpenGl(r)) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u);
  const engine::Image image = shot("menu.png");
  ASSERT_GT(image.width, 0);

  const Vector2 wide{260.0f, 64.0f};
  for (const char* name : {"Button_OptionsBack", "Button_ControlMethod"}) {
    expectFilled(image, centreOf(r, 0, name), wide, engine::uiLook::button, name);
  }
  // The dialog's black backdrop dims the menu's buttons outside it.
  const float through = 1.0f - Backdrop{}.color.a;
  // Black laid over a colour leaves one minus its alpha of each channel: at an alpha of 0.6, for
  // example, 0.4 of the button's colour would remain.
  const Color b = engine::uiLook::button;
  const Vector2 promotion{200.0f, 44.0f};
  for (const char* name : {"Button_GoToPromotedGame1", "Button_MoreApps"}) {
    expectFilled(image, centreOf(r, 0, name), promotion, {b.r * through, b.g * through, b.b * through, 1.0f}, name);
  }
  // The dialog's panel lies over the menu's own buttons.
  const Vector2 shop = pixelOf(centreOf(r, 0, "Button_Shop") + Vector2{-100.0f, 0.0f});
  const Rgb underDialog = rgbOf(image.pixel(static_cast<int>(shop.x), static_cast<int>(shop.y)));
  EXPECT_FALSE(near(underDialog, rgbOfColour(engine::uiLook::button), 30)) << show(underDialog);
  for (const char* slider :
       {"Slider_Sensitivity", "Slider_MasterVolume", "Slider_MusicVolume", "Slider_EffectsVolume"}) {
    // The knob's place depends on the slider's value, so its colour is counted over the slider's
    // whole box instead of being looked for at one point.
    const int knob = countIn(image, boxOf(centreOf(r, 0, slider), {360.0f, 40.0f}),
                             [](Rgb c) { return near(c, rgbOfColour(engine::uiLook::sliderKnob), 10); });
    EXPECT_GT(knob, 300) << slider << "'s knob";
  }
  // The quality and every driving key stand as buttons of their own, clear of each other.
  expectFilled(image, centreOf(r, 0, "Button_Quality"), wide, engine::uiLook::button, "Button_Quality");
  for (const char* key : {"Throttle", "Brake", "Left", "Right", "Handbrake", "Camera", "Pause"}) {
    const std::string name = std::string("Button_Key") + key;
    expectFilled(image, centreOf(r, 0, name), {220.0f, 52.0f}, engine::uiLook::button, name);
  }
}

TEST_F(OffscreenScreens, TheRacesPedalsAppearOnlyOnceAFingerHasTouched) {
  // The second picture is taken two frames after the finger has lifted, so the pedals must stay
  // once shown. Dump 0 goes with desktop.png and dump 1 with touched.png.
  const DumpedRun r =
      run("until-scene menu\n"
          "click Button_Play\n"
          "until-scene garage\n"
          "frames 1\n"
          "click Button_Play\n"
          "until-scene city\n"
          "frames 90\n"
          "dump\n"
          "screenshot SHOT/desktop.png\n"
          "touch began 0 640 600\n"
          "frames 1\n"
          "touch ended 0 640 600\n"
          "frames 2\n"
          "dump\n"
          "screenshot SHOT/touched.png\n");
  if (noOpenGl(r)) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 2u);
  const Rgb pedal = rgbOfColour(engine::uiLook::button);
  const auto pedalShare = [&](const engine::Image& image, std::size_t dump, const char* name) {
    const Box box = boxOf(centreOf(r, dump, name), {100.0f, 100.0f});
    return static_cast<float>(countIn(image, box, [&](Rgb c) { return near(c, pedal, 12); })) /
           static_cast<float>(area(box));
  };
  const engine::Image desktop = shot("desktop.png");
  const engine::Image touched = shot("touched.png");
  ASSERT_GT(desktop.width, 0);
  ASSERT_GT(touched.width, 0);
  for (const char* name : {"Button_Throttle", "Button_Brake", "Button_Handbrake"}) {
    SCOPED_TRACE(name);
    // Up to 5% allows for scenery that happens to match the button's colour; 60% leaves room for
    // the caption and the corners.
    EXPECT_LT(pedalShare(desktop, 0, name), 0.05f);
    EXPECT_GT(pedalShare(touched, 1, name), 0.6f);
  }
}

TEST_F(OffscreenScreens, TheGarageWithCarOnePaintedFromThePickerAndTheRace) {
  const DumpedRun r =
      run("until-scene menu\n"
          "click Button_Play\n"
          "until-scene garage\n"
          "frames 1\n"
          "click Button_Next\n"
          "click Button_RateMe\n"
          "wait 0.6\n"
          "click Button_CloseCongrats2500\n"
          "click Button_BuyCar\n"
          // A drag down the picker's field to a strong colour.
          "pointer down 700 100\n"
          "pointer move 730 70\n"
          "pointer up 730 70\n"
          "frames 2\n"
          "dump\n"
          "screenshot SHOT/garage.png\n"
          "click Button_Play\n"
          "until-scene city\n"
          "frames 20\n"
          "dump\n"
          "screenshot SHOT/race.png\n"
          // Paused while the hint stands where the pause menu's title goes.
          "wait 1.5\n"
          "key tap Escape\n"
          "frames 2\n"
          "dump\n"
          "screenshot SHOT/paused.png\n");
  if (noOpenGl(r)) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // One dump for each screenshot, in the same order: 0 is the garage, 1 the race and 2 the pause
  // menu.
  ASSERT_EQ(r.dumps.size(), 3u);

  // Gives the first material of the car's body, or black when no such part is found. Black has no
  // saturation, so for the garage car the assertion below stops the test.
  const auto bodyPaint = [&](std::size_t i, const std::string& car) {
    const nlohmann::json* body = findObject(r.object(i, car)["children"], "Body");
    return body ? (*body)["materials"][0] : nlohmann::json::array({0, 0, 0});
  };
  const nlohmann::json paint = bodyPaint(0, "GarageCar1");
  ASSERT_GT(hueOf(paint[0].get<float>(), paint[1].get<float>(), paint[2].get<float>()).saturation, 0.5f)
      << "only a strong colour tells the car from the street: " << paint;
  // The colour picked in the garage must reach the race unchanged, since both pictures are
  // searched for this one paint.
  EXPECT_EQ(bodyPaint(1, "Car"), paint);

  const engine::Image garage = shot("garage.png");
  ASSERT_GT(garage.width, 0);
  const Vector2 wide{260.0f, 64.0f};
  expectFilled(garage, centreOf(r, 0, "Button_Shop"), wide, engine::uiLook::button, "Button_Shop");
  expectFilled(garage, centreOf(r, 0, "Button_Menu"), wide, engine::uiLook::button, "Button_Menu");
  // The script has clicked this button already, so it is expected in the disabled colour.
  expectFilled(garage, centreOf(r, 0, "Button_RateMe"), wide, engine::uiLook::buttonDisabled, "Button_RateMe (used)");
  expectFilled(garage, centreOf(r, 0, "Button_Play"), {260.0f, 80.0f}, engine::uiLook::button, "Button_Play");
  // Multiplying first matters in whole numbers, where 2 / 5 alone would be 0. The box is x 512 to
  // 768 and y 288 to 396.
  const Box showroom{screenWidth * 2 / 5, screenHeight * 2 / 5, screenWidth * 3 / 5, screenHeight * 11 / 20};
  const float garageShare = paintShare(garage, showroom, paint);
  EXPECT_GT(garageShare, 0.4f) << "paint " << paint;

  const engine::Image race = shot("race.png");
  ASSERT_GT(race.width, 0);
  // The chase camera keeps the car low in the middle of the view.
  const Box behind{screenWidth * 43 / 100, screenHeight * 33 / 100, screenWidth * 57 / 100, screenHeight * 45 / 100};
  const float raceShare = paintShare(race, behind, paint);
  EXPECT_GT(raceShare, 0.4f) << "paint " << paint;
  for (const char* name : {"Label_Score", "Label_TimeLeft"}) {
    // Text pixels are the near white ones, above 215 in every channel; the softened edges of
    // letters may fall below that and are not needed.
    const int text = countIn(race, boxOf(centreOf(r, 1, name), {160.0f, 48.0f}),
                             [](Rgb c) { return c.r > 215 && c.g > 215 && c.b > 215; });
    EXPECT_GT(text, 150) << name << "'s text";
  }
  expectFilled(race, centreOf(r, 1, "Button_Pause"), {80.0f, 64.0f}, engine::uiLook::button, "Button_Pause");

  const engine::Image paused = shot("paused.png");
  ASSERT_GT(paused.width, 0);
  const Vector2 hint = centreOf(r, 2, "Label_Tutorial");
  // Makes sure the hint really stands at the title's height. Were it elsewhere, the check below
  // would pass without testing anything.
  ASSERT_NEAR(hint.y, centreOf(r, 2, "Label_PauseMenuTitle").y, 20.0f);
  // Either side of the title, on the panel: the hint's white text does not show through.
  for (const float x : {-250.0f, 250.0f}) {
    // Each strip runs from 175 to 325 units off the middle. The panel's own red is taken to be 40
    // or less, so a brighter pixel would be the hint's text.
    const int through = countIn(paused, boxOf({x, hint.y}, {150.0f, 36.0f}), [](Rgb c) { return c.r > 40; });
    EXPECT_EQ(through, 0) << "the hint under the pause menu at x " << x;
  }
  // Round the panel, the backdrop dims the HUD.
  EXPECT_EQ(countIn(paused, boxOf(centreOf(r, 2, "Label_Score"), {160.0f, 48.0f}),
                    [](Rgb c) { return c.r > 215 && c.g > 215 && c.b > 215; }),
            0);
}

}  // namespace
}  // namespace cd::test

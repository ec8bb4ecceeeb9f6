/*
 * Paints lists of UI shapes into an offscreen OpenGL context, reads the pixels back and compares
 * chosen points with the colours expected there. Tests on the bare painter build UiShape values by
 * hand, while the MenuPicture tests drive the game's menu and paint its live UI. Either way the
 * path is clear, paint, readBack, then probing through Pixels, which turns UI units into pixel
 * positions. The drawing context has to be current throughout, including when a painter is
 * destroyed. Where no context can be opened the tests skip instead of failing.
 */
#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/png_image.h"
#include "engine/sandbox/ads.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/painter.h"
#include "engine/ui/sandbox_screens.h"
#include "flow/menu_fixture.h"
#include "gl/gl_fixture.h"
#include "platform/ads.h"
#include "support/show_video.h"

namespace cd::test {
namespace {

using engine::UiPainter;
using engine::UiRect;
using engine::UiShape;
using engine::UiShapeKind;

constexpr Color backdrop{0.0f, 0.0f, 0.0f, 1.0f};

/// What the context's back buffer holds, rows from the bottom up.
engine::Image readBack(int width, int height) {
  // Reads from whichever context is current, so it must follow the paint it is meant to capture.
  engine::Image image;
  image.width = width;
  image.height = height;
  // Each factor is widened before multiplying, so the byte count is worked out in size_t and not
  // in int.
  image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // The buffer has no room for padding between rows, so GL must pack them back to back.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // Alpha is every fourth byte from index 3. Blending may leave other values there, so it is
  // forced opaque, which matches rgbaOf and keeps saved pictures from being see-through.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

// The colour's own alpha is ignored and the buffer is cleared opaque. glClear obeys the scissor
// test, so a scissor box left enabled would limit what gets cleared.
void clear(Color c) {
  glClearColor(c.r, c.g, c.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Packs a colour as 0xRRGGBBAA with alpha fixed at 0xff. Channels must lie in 0 to 1, as a larger
// one would spill into its neighbour. Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128,
// or 0x80.
std::uint32_t rgbaOf(Color c) {
  const auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255.0f + 0.5f); };
  return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | 0xffu;
}

/// Whether two 0xRRGGBBAA pixels differ by at most tolerance in every channel.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 3) {
  // Starting at bit 8 leaves the alpha byte out of the comparison.
  for (int shift = 8; shift < 32; shift += 8) {
    // Both sides become int before subtracting, because an unsigned difference would wrap when b
    // is the brighter one.
    const int d = static_cast<int>((a >> shift) & 0xffu) - static_cast<int>((b >> shift) & 0xffu);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

/// A UI point's pixel, y from the bottom as GL reads.
struct Pixels {
  int width;
  int height;
  // UI coordinates start at the screen's centre, so half the width is added. The cast drops the
  // fraction.
  int x(float ui) const { return static_cast<int>(static_cast<float>(width) * 0.5f + ui * scale()); }
  int y(float ui) const { return static_cast<int>(static_cast<float>(height) * 0.5f + ui * scale()); }
  // Height alone sets the scale for both axes, so a wider screen shows more UI units across
  // instead of stretching them.
  float scale() const { return static_cast<float>(height) / uiLayoutHeight; }
};

/// Pixels inside a UI rectangle brighter than grey in every channel: text drawn in white.
int whitePixelsIn(const engine::Image& image, const Pixels& p, const UiRect& r) {
  // The ranges stop short of the maximum edge, so a rectangle without area counts zero. Nothing is
  // clamped to the image here, so callers pass rectangles that lie on the screen.
  int n = 0;
  for (int y = p.y(r.min.y); y < p.y(r.max.y); ++y) {
    for (int x = p.x(r.min.x); x < p.x(r.max.x); ++x) {
      const std::uint32_t c = image.pixel(x, y);
      n += ((c >> 24) & 0xffu) > 180 && ((c >> 16) & 0xffu) > 180 && ((c >> 8) & 0xffu) > 180 ? 1 : 0;
    }
  }
  return n;
}

class UiPainterTest : public GlFixture {
 protected:
  void SetUp() override {
    GlFixture::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be checked
    // again before a painter is created without a context.
    if (IsSkipped()) return;
    std::string error;
    painter = UiPainter::create(error);
    ASSERT_TRUE(painter) << error;
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when context may be null. Otherwise the context is
    // made current first, because the painter's GL objects can only be released in it.
    if (context) context->makeCurrent();
    painter.reset();
  }
  // Builds a shape clipped to the whole screen, so a test sets a clip only when clipping is what
  // it checks.
  static UiShape shape(UiShapeKind kind, UiRect rect, Color colour) {
    UiShape s;
    s.kind = kind;
    s.rect = rect;
    s.color = colour;
    s.clip = engine::UiDrawList::screenRect(width, height);
    return s;
  }

  std::unique_ptr<UiPainter> painter;
};

TEST_F(UiPainterTest, ShapesLandWhereTheLayoutPutsThemAndNotOutsideTheirClip) {
  const Color red{1.0f, 0.0f, 0.0f, 1.0f};
  const Color halfGreen{0.0f, 1.0f, 0.0f, 0.5f};
  std::vector<UiShape> shapes{shape(UiShapeKind::Fill, {{-600.0f, 100.0f}, {-200.0f, 300.0f}}, red),
                              shape(UiShapeKind::Fill, {{200.0f, 100.0f}, {600.0f, 300.0f}}, halfGreen),
                              shape(UiShapeKind::Fill, {{-600.0f, -300.0f}, {600.0f, -100.0f}}, red)};
  // The third fill spans x from -600 to 600 but may show only up to 0, so the probe at x = 300
  // lies inside its rectangle and still expects the backdrop.
  shapes.back().clip = {{-600.0f, -300.0f}, {0.0f, -100.0f}};
  clear(backdrop);
  painter->paint(shapes, width, height);
  const engine::Image image = readBack(width, height);
  const Pixels p{width, height};
  struct Probe {
    const char* what;
    Vector2 at;
    std::uint32_t expected;
  };
  // The half-transparent green gives 0.5 * 1 + 0.5 * 0 = 0.5 over black.
  const Probe probes[] = {
      {"inside the red fill", {-400.0f, 200.0f}, rgbaOf(red)},
      {"half a green over black", {400.0f, 200.0f}, rgbaOf({0.0f, 0.5f, 0.0f, 1.0f})},
      {"between the fills", {0.0f, 200.0f}, rgbaOf(backdrop)},
      {"inside the clip", {-300.0f, -200.0f}, rgbaOf(red)},
      {"clipped away", {300.0f, -200.0f}, rgbaOf(backdrop)},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.what);
    EXPECT_TRUE(near(image.pixel(p.x(probe.at.x), p.y(probe.at.y)), probe.expected, 4))
        << std::hex << image.pixel(p.x(probe.at.x), p.y(probe.at.y));
  }
}

// A full-size screen: at the fixture's few pixels the outline would be thinner than one.
TEST(UiPainterOutline, TheOutlineIsABandJustInsideItsRectangle) {
  constexpr int screenWidth = 1280;
  constexpr int screenHeight = 720;
  std::string error;
  const auto context = openOffscreen(screenWidth, screenHeight, error);
  if (!context) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: " << error;
  // Declared after the context, so it is destroyed first, while the context still exists.
  const auto painter = UiPainter::create(error);
  ASSERT_TRUE(painter) << error;
  const Color amber = engine::uiLook::focusRing;
  UiShape ring;
  ring.kind = UiShapeKind::Outline;
  ring.rect = {{-300.0f, -100.0f}, {300.0f, 100.0f}};
  ring.color = amber;
  ring.clip = engine::UiDrawList::screenRect(screenWidth, screenHeight);
  ring.rounding = 20.0f;
  clear(backdrop);
  painter->paint({ring}, screenWidth, screenHeight);
  const engine::Image image = readBack(screenWidth, screenHeight);
  const Pixels p{screenWidth, screenHeight};
  // Half the outline's width in from an edge is the middle of the band, the point furthest from
  // both of its borders.
  const float half = engine::uiLook::outlineWidth * 0.5f;
  struct Probe {
    const char* what;
    Vector2 at;
    Color expected;
  };
  // The corner probe at (-298, 98) is inside the rectangle but outside its rounding: the arc's
  // centre is (-280, 80), and 18 units away on both axes is about 25.5, more than the radius of
  // 20.
  const Probe probes[] = {
      {"the left side", {-300.0f + half, 0.0f}, amber},
      {"the right side", {300.0f - half, 0.0f}, amber},
      {"the top", {0.0f, 100.0f - half}, amber},
      {"the bottom", {0.0f, -100.0f + half}, amber},
      {"the middle", {0.0f, 0.0f}, backdrop},
      {"just inside the band", {-300.0f + 3.0f * half + 4.0f, 0.0f}, backdrop},
      {"just outside the rectangle", {-300.0f - 4.0f, 0.0f}, backdrop},
      {"the rounded corner's outside", {-300.0f + 2.0f, 100.0f - 2.0f}, backdrop},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.what);
    const std::uint32_t got = image.pixel(p.x(probe.at.x), p.y(probe.at.y));
    EXPECT_TRUE(near(got, rgbaOf(probe.expected), 40)) << std::hex << got;
  }
}

TEST_F(UiPainterTest, TextIsDrawnInsideItsRectangle) {
  UiShape text = shape(UiShapeKind::Text, UiRect::around({0.0f, 0.0f}, {600.0f, 200.0f}), Color::white());
  text.text = "WWW";
  text.fontSize = 160.0f;
  clear(backdrop);
  painter->paint({text}, width, height);
  const engine::Image image = readBack(width, height);
  const Pixels p{width, height};
  EXPECT_FALSE(painter->usingDefaultFont());
  EXPECT_GT(whitePixelsIn(image, p, text.rect), 50);
  // The text's rectangle ends at y = 100, so white in this strip from y = 200 upwards would mean
  // glyphs drawn far outside it.
  EXPECT_EQ(whitePixelsIn(image, p, {{-680.0f, 200.0f}, {680.0f, 384.0f}}), 0);
}

TEST_F(UiPainterTest, AMissingFontFallsBackToTheBuiltInOneWithAWarning) {
  std::vector<std::string> logs;
  engine::Runtime runtime;
  // The sink keeps a reference to logs, which is declared before the runtime and so outlives it.
  runtime.setLogSink([&logs](LogLevel, std::string_view line) { logs.emplace_back(line); });
  std::string error;
  auto fallback = UiPainter::create(error, "/nonexistent/font.ttf");
  // A missing font file is not a failure: create still returns a painter, and the problem shows
  // only in the log and in usingDefaultFont.
  ASSERT_TRUE(fallback) << error;
  EXPECT_TRUE(fallback->usingDefaultFont());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("/nonexistent/font.ttf"), std::string::npos);
  UiShape text = shape(UiShapeKind::Text, UiRect::around({0.0f, 0.0f}, {600.0f, 200.0f}), Color::white());
  text.text = "WWW";
  text.fontSize = 160.0f;
  clear(backdrop);
  fallback->paint({text}, width, height);
  EXPECT_GT(whitePixelsIn(readBack(width, height), Pixels{width, height}, text.rect), 50);
}

TEST_F(UiPainterTest, ATextureIsUploadedOnceAndReleasedWithItsWidget) {
  auto texture = std::make_shared<Texture>();
  texture->width = 2;
  texture->height = 2;
  // Bottom row blue, top row yellow: the top of the rectangle shows the last row.
  texture->pixels = {{0, 0, 1, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 0, 1}};
  UiShape image = shape(UiShapeKind::Image, UiRect::around({0.0f, 0.0f}, {700.0f, 700.0f}), Color::white());
  image.texture = texture;
  // Painting the same texture twice must leave one cache entry, so the second frame reuses the
  // first one's upload.
  for (int frame = 0; frame < 2; ++frame) {
    clear(backdrop);
    painter->paint({image}, width, height);
    EXPECT_EQ(painter->cachedTextures(), 1u);
  }
  const engine::Image drawn = readBack(width, height);
  const Pixels p{width, height};
  // Each texel row covers 350 units, with centres at y = 175 and -175. Probing at 300 and -300
  // stays beyond them, away from the middle where the two colours meet.
  EXPECT_TRUE(near(drawn.pixel(p.x(0.0f), p.y(300.0f)), rgbaOf({1, 1, 0, 1}), 8));
  EXPECT_TRUE(near(drawn.pixel(p.x(0.0f), p.y(-300.0f)), rgbaOf({0, 0, 1, 1}), 8));
  // Both owners must let go before the next paint, which is when the cache drops the entry. Even
  // an empty shape list does it.
  image.texture.reset();
  texture.reset();
  painter->paint({}, width, height);
  EXPECT_EQ(painter->cachedTextures(), 0u);
}

/// The real menu on a headless engine, its UI painted into an offscreen context.
class MenuPicture : public MenuTest {
 protected:
  static constexpr int width = 640;
  static constexpr int height = 360;

  void SetUp() override {
    std::string error;
    context = openOffscreen(width, height, error);
    if (!context) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: " << error;
    painter = UiPainter::create(error);
    ASSERT_TRUE(painter) << error;
    // The runtime gets the picture's size, so the layout and the pixels read back agree.
    runtime.setScreen(width, height, 96.0f);
  }
  void TearDown() override {
    if (context) context->makeCurrent();
    painter.reset();
  }
  /// Paints the UI over a flat backdrop, saves it for a look and gives it back.
  engine::Image picture(const std::string& name) {
    clear(backdrop);
    painter->paint(ui, width, height);
    engine::Image image = readBack(width, height);
    std::filesystem::create_directories(CITYDRIFT_TEST_TMP);
    std::string error;
    // A failed write is reported without ending the test, so the caller can still check the
    // pixels.
    EXPECT_TRUE(engine::writePng(std::string(CITYDRIFT_TEST_TMP) + "/" + name + ".png", image, error)) << error;
    return image;
  }
  UiRect rectOf(const std::string& name) {
    auto widget = GameObject::find(name).getComponent<Widget>();
    // A missing Widget gives a default rectangle, not a failure at this point.
    return widget ? UiRect::around(widget->centre(), widget->size) : UiRect{};
  }

  std::unique_ptr<engine::GlContext> context;
  std::unique_ptr<UiPainter> painter;
};

TEST_F(MenuPicture, TheMenuShowsItsTitleAndButtonsWhereTheLayoutSays) {
  const engine::Image image = picture("ui_menu");
  const Pixels p{width, height};
  EXPECT_GT(whitePixelsIn(image, p, rectOf("Label_Title")), 100);
  EXPECT_GT(whitePixelsIn(image, p, rectOf("Button_Play_Caption")), 20);
  for (const char* button : {"Button_Play", "Button_Options", "Button_Exit"}) {
    SCOPED_TRACE(button);
    const UiRect r = rectOf(button);
    // Near the left edge: button, not caption.
    const std::uint32_t c = image.pixel(p.x(r.min.x + 12.0f), p.y(r.centre().y));
    EXPECT_TRUE(near(c, rgbaOf(engine::uiLook::button))) << std::hex << c;
  }
}

TEST_F(MenuPicture, TheOptionsDialogCoversTheMenuWithItsControls) {
  click("Button_Options");
  const engine::Image image = picture("ui_options");
  const Pixels p{width, height};
  EXPECT_GT(whitePixelsIn(image, p, rectOf("Label_OptionsDialogTitle")), 20);
  EXPECT_GT(whitePixelsIn(image, p, rectOf("Label_SensitivityCaption")), 20);
  const UiRect back = rectOf("Button_OptionsBack");
  EXPECT_TRUE(near(image.pixel(p.x(back.min.x + 12.0f), p.y(back.centre().y)), rgbaOf(engine::uiLook::button)));
  // Over the menu's own play button the dialog's panel shows, not the button (its right end
  // lies between the dialog's two columns).
  const UiRect play = rectOf("Button_Play");
  const std::uint32_t covered = image.pixel(p.x(play.max.x - 12.0f), p.y(play.centre().y));
  // In a check for difference a wide tolerance is the stricter one: some channel must be more than
  // 40 away from the button's colour.
  EXPECT_FALSE(near(covered, rgbaOf(engine::uiLook::button), 40)) << std::hex << covered;
  const UiRect knobRow = rectOf("Slider_Sensitivity");
  // The slider's value serves as a fraction of the row: 0.25 on a row 400 wide puts the knob 100
  // units from its left end.
  const float knobX =
      knobRow.min.x + GameObject::find("Slider_Sensitivity").getComponent<Slider>()->value() * knobRow.size().x;
  EXPECT_TRUE(near(image.pixel(p.x(knobX), p.y(knobRow.centre().y)), rgbaOf(engine::uiLook::sliderKnob)));
}

TEST_F(MenuPicture, TheLeaderboardCoversEverythingWithItsScoresAndClose) {
  services.setDefaultLeaderboard("board");
  services.authenticateLocalPlayer({});
  // Sign-in is given a fixed 40 frames before the score is reported.
  frames(40);
  services.reportScore(4321, "board", {});
  services.showLeaderboardUI();
  const engine::Image image = picture("ui_leaderboard");
  const Pixels p{width, height};
  const UiRect screen = engine::UiDrawList::screenRect(width, height);
  const UiRect corner = engine::sandboxCornerControl(screen);
  EXPECT_GT(whitePixelsIn(image, p, corner), 100);
  // The menu's buttons are dimmed under it.
  const UiRect exit = rectOf("Button_MoreApps");
  EXPECT_FALSE(near(image.pixel(p.x(exit.min.x + 12.0f), p.y(exit.centre().y)), rgbaOf(engine::uiLook::button), 40));
}

TEST_F(MenuPicture, TheVideoFillsTheScreenWithItsCountdown) {
  engine::SandboxAdNetwork network(engine::SandboxAdNetwork::Mode::Ok);
  GameObject::create("Driver").addComponent<ShowVideo>();
  frames(40);
  // Without a video on screen the checks below would be judging the wrong picture, so the test
  // stops here.
  ASSERT_TRUE(network.videoOnScreen());
  const engine::Image image = picture("ui_video");
  const Pixels p{width, height};
  const UiRect screen = engine::UiDrawList::screenRect(width, height);
  EXPECT_GT(whitePixelsIn(image, p, engine::sandboxCornerControl(screen)), 20);
  // Nothing of the menu shows through.
  const UiRect exit = rectOf("Button_Exit");
  // The caption and the button's face differ in colour, so each gets its own check.
  EXPECT_EQ(whitePixelsIn(image, p, exit), 0);
  EXPECT_FALSE(near(image.pixel(p.x(exit.min.x + 12.0f), p.y(exit.centre().y)), rgbaOf(engine::uiLook::button), 40));
}

}  // namespace
}  // namespace cd::test

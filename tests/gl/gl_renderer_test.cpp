/*
 * Builds small scenes out of a camera, lights and shapes, draws them with the OpenGL renderer
 * offscreen, and judges the result by pixels read back and by the renderer's own counters. A
 * change to a scene object shows up in images taken by a later frame(), which steps the runtime
 * and returns the picture. Sampling with at() projects a world point through the current main
 * camera, so an image has to be sampled before that camera is moved. Brightness checks mostly
 * leave a margin, while exact equality is kept for flat colours, counters and lights that should
 * add nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "controls/take_screenshot.h"
#include "engine/input/state.h"
#include "gl/gl_scene_fixture.h"
#include "platform/system.h"
#include "platform/vehicle.h"
#include "support/data_files.h"

namespace cd::test {
namespace {

using GlRendererTest = GlSceneTest;

TEST_F(GlRendererTest, TheSkyIsTheCameraBackgroundAndNoCameraDrawsBlack) {
  const engine::Image black = frame();
  EXPECT_EQ(black.pixel(width / 2, height / 2), 0x000000FFu);
  Camera& camera = cameraAt({0, 1, 0}, {0, 1, 10});
  camera.backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
  const engine::Image sky = frame();
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{width - 1, height - 1}, std::pair{width / 2, height / 2}}) {
    // Red sits in the top byte and alpha in the lowest: 0.2, 0.4 and 0.6 of 255 are 51, 102 and
    // 153, or 33, 66 and 99 in hex.
    EXPECT_EQ(sky.pixel(x, y), 0x336699FFu) << x << "," << y;
  }
}

/// A box hanging over a wide floor under a sun straight overhead, seen from above and behind.
class SunAndShadowTest : public GlSceneTest {
 protected:
  // Tests call this themselves before their first frame. The sun's 90 degree pitch points it
  // straight down, so the box's shadow falls directly beneath it, around the origin.
  void build() {
    cameraAt({0, 7, -8}, {0, 0, 0});
    sun({90, 0, 0});
    shape("Floor", Mesh::plane(), {0, 0, 0}, {10, 1, 10}, Color::white());
    shape("Box", box, {0, 3, 0}, {1.5f, 1, 1.5f}, {0.8f, 0.2f, 0.2f, 1});
  }

  // Kept as a member so that tests can add shapes with this very mesh; the draw count test relies
  // on the sharing.
  std::shared_ptr<const Mesh> box = Mesh::box();
};

TEST_F(SunAndShadowTest, FacesTowardTheSunAreLitAndTheBoxShadowsTheFloorBeneathIt) {
  build();
  const engine::Image image = frame();
  const Rgb shadowed = at(image, {0, 0, 0});
  const Rgb open = at(image, {3, 0, 0});
  // Shadowed below 60% of open, in whole numbers: an open sum of 600 needs a shadowed sum under
  // 360.
  EXPECT_LT(shadowed.sum() * 10, open.sum() * 6) << "shadowed " << shadowed.sum() << ", open " << open.sum();
  // The box is 1 high and 1.5 deep around (0, 3, 0), so its top is at y 3.5 and the side facing
  // the camera at z -0.75.
  const Rgb top = at(image, {0, 3.5f, 0.2f});
  const Rgb side = at(image, {0, 3.0f, -0.75f});
  EXPECT_GT(top.r, side.r + 40) << "top " << top.r << ", side " << side.r;
  // The paint shows through the light: red stays red.
  EXPECT_GT(top.r, 2 * top.g);
}

TEST_F(SunAndShadowTest, EachQualityDrawsItsShadowsAndItsShareOfPixelsUnderTheSameLight) {
  // The quality is a static setting that outlives the test's scene. A destructor puts it back on
  // whichever path the test leaves by.
  struct Restore {
    ~Restore() { Graphics::setQuality(GraphicsQuality::Auto); }
  } restore;
  build();
  struct Case {
    GraphicsQuality quality;
    bool shadowed;
    int shadowMap;
    float scale;
  };
  const Case cases[] = {
      {GraphicsQuality::High, true, 2048, 1.0f},
      {GraphicsQuality::Medium, true, 1024, 0.85f},
      {GraphicsQuality::Low, false, 1, 0.7f},
      {GraphicsQuality::High, true, 2048, 1.0f},  // back again: the map is drawn into anew
  };
  // Filled by the first case, so the table has to start with High for the name to hold. Later
  // cases must stay within 6 of it, summed over three channels.
  std::optional<int> openAtHigh;
  for (const Case& c : cases) {
    SCOPED_TRACE(Graphics::settingsFor(c.quality).shadowMapSize);
    Graphics::setQuality(c.quality);
    const engine::Image image = frame();
    const engine::GlRenderer& renderer = display->renderer();
    EXPECT_EQ(renderer.shadowMapSize(), c.shadowMap);
    // The scaled width is rounded to the nearest pixel: 192 * 0.85 = 163.2 gives 163, and 192 *
    // 0.7 = 134.4 gives 134.
    EXPECT_EQ(renderer.sceneWidth(), static_cast<int>(std::lround(static_cast<float>(width) * c.scale)));
    // The picture fills the whole screen at every scale.
    EXPECT_EQ(image.width, width);
    const Rgb under = at(image, {0, 0, 0});
    const Rgb open = at(image, {3, 0, 0});
    // Compares two truth values, so a shadow that lingers at Low fails just as a missing one does
    // at High.
    EXPECT_EQ(under.sum() * 10 < open.sum() * 6, c.shadowed) << "under " << under.sum() << ", open " << open.sum();
    // The floor's own light is the same at every level: only the shadow goes.
    if (!openAtHigh) openAtHigh = open.sum();
    EXPECT_NEAR(open.sum(), *openAtHigh, 6);
    const Rgb top = at(image, {0, 3.5f, 0.2f});
    EXPECT_GT(top.r, 2 * top.g) << "the box still shows, lit";
  }
}

TEST_F(SunAndShadowTest, TheShadowMapIsRedrawnOnlyWhenACasterOrTheShadowBoxMoves) {
  build();
  GameObject cube = GameObject::find("Box");
  struct Step {
    const char* what;
    Vector3 boxAt;
    Vector3 eye;
    bool drawn;
  };
  // The steps share one scene and each is judged against the one before, so their order matters.
  const Step steps[] = {
      {"the first frame", {0, 3, 0}, {0, 7, -8}, true},
      {"nothing moved", {0, 3, 0}, {0, 7, -8}, false},
      {"still nothing", {0, 3, 0}, {0, 7, -8}, false},
      {"the box moved", {1, 3, 0}, {0, 7, -8}, true},
      {"the camera moved, and the map with it", {1, 3, 0}, {2, 7, -8}, true},
      {"settled again", {1, 3, 0}, {2, 7, -8}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Positions and rotation are written on every step, even when equal to the old ones: setting
    // an unchanged value must not count as a move.
    cube.setPosition(s.boxAt);
    GameObject camera = GameObject::find("MainCamera");
    camera.setPosition(s.eye);
    // The target shifts sideways with the eye, so the view direction stays (0, -7, 8) in every
    // step and the camera's position is all that changes.
    camera.setRotation(Quaternion::lookRotation(Vector3{s.eye.x, 0, 0} - s.eye));
    const engine::Image image = frame();
    EXPECT_EQ(display->renderer().lastFrame().shadowMapDrawn, s.drawn);
    // Drawn or kept, the shadow lies under the box where it is now.
    const Rgb under = at(image, {s.boxAt.x, 0, 0});
    const Rgb open = at(image, {s.boxAt.x + 3, 0, 0});
    EXPECT_LT(under.sum() * 10, open.sum() * 6) << "under " << under.sum() << ", open " << open.sum();
  }
}

TEST_F(SunAndShadowTest, ASharedMeshDrawsInOneCallAPassWhateverItsRenderersColours) {
  build();
  // Nine posts in a row from x -4 to 4, their red rising from 0 to 0.8. Each shape() call makes a
  // material of its own, so the mesh is the one thing they share.
  for (int i = 0; i < 9; ++i) {
    shape("Post" + std::to_string(i), box, {-4.0f + static_cast<float>(i), 0.5f, 3}, {0.5f, 1, 0.5f},
          {0.1f * static_cast<float>(i), 0.5f, 0.5f, 1});
  }
  const engine::Image image = frame();
  const engine::RenderStats& drawn = display->renderer().lastFrame();
  // The floor and the boxes, in the shadow pass and then on the screen.
  EXPECT_EQ(drawn.draws, 4);
  // A plane has 2 triangles and a box 12. One floor and ten boxes make 122, drawn in both passes:
  // 244.
  EXPECT_EQ(drawn.triangles, 2 * (2 + 10 * 12));
  // Sharing a call must not share the colour: the first post has no red and the last has 0.8. Both
  // are sampled on the front face, at z 3 - 0.25.
  EXPECT_LT(at(image, {-4, 0.5f, 2.75f}).r + 50, at(image, {4, 0.5f, 2.75f}).r);
}

TEST_F(GlRendererTest, AMeshGoesToTheGpuOnceAndLeavesItWithItsLastRenderer) {
  cameraAt({0, 3, -6}, {0, 0, 0});
  std::vector<GameObject> shapes;
  {
    // The local pointer ends with this block, which leaves the renderers as the mesh's holders
    // when the count is taken.
    const auto shared = Mesh::box();
    for (int i = 0; i < 3; ++i) {
      shapes.push_back(
          shape("Box" + std::to_string(i), shared, {static_cast<float>(i) - 1, 0, 0}, Vector3::one(), Color::white()));
    }
  }
  frame();
  // A second frame with the same shapes would raise the count if the mesh were uploaded again.
  frame();
  EXPECT_EQ(display->renderer().meshesOnGpu(), 1u);
  for (GameObject o : shapes) GameObject::destroy(o);
  frame();
  // With the ball drawn the count of 1 is the sphere's own; a box mesh left behind would make it
  // 2.
  shape("Ball", Mesh::sphere(), {0, 0, 0}, Vector3::one(), Color::white());
  frame();
  EXPECT_EQ(display->renderer().meshesOnGpu(), 1u) << "the boxes' mesh went with them";
}

TEST_F(GlRendererTest, ATextureTintedByItsMaterialWrapsAsItIsTold) {
  // The slight offset in z keeps the view from running exactly parallel to the up axis, where
  // lookRotation would have no clear roll.
  cameraAt({0, 10, -0.01f}, {0, 0, 0});
  auto halves = std::make_shared<Texture>();
  halves->width = 2;
  halves->height = 1;
  halves->pixels = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  halves->wrap = TextureWrap::Clamp;
  GameObject floor = shape("Floor", Mesh::plane(), {0, 0, 0}, {1, 1, 1}, {1, 1, 0.5f, 1});
  floor.getComponent<MeshRenderer>()->sharedMaterial()->texture = halves;
  const engine::Image image = frame();
  const Rgb left = at(image, {-3, 0, 0});
  const Rgb right = at(image, {3, 0, 0});
  EXPECT_GT(left.r, 3 * left.g);
  EXPECT_GT(right.g, 3 * right.r);
  // The tint multiplies the texture: blue is 0.5 * 0 = 0, so a tint that was added instead would
  // show here.
  EXPECT_EQ(left.b, 0);
}

TEST_F(GlRendererTest, ATranslucentPaneShowsWhatIsBehindItAndAClearOneNothing) {
  const auto box = Mesh::box();
  cameraAt({0, 2, -8}, {0, 1, 0});
  shape("Floor", Mesh::plane(), {0, 0, 0}, {10, 1, 10}, Color::white());
  // The panes come first, so only drawing them after the opaque world lets the wall show through.
  shape("Pane", box, {-1.5f, 1, -2}, {2, 2, 0.1f}, {1, 0, 0, 0.5f});
  shape("ClearPane", box, {1.5f, 1, -2}, {2, 2, 0.1f}, {1, 0, 0, 0});
  shape("Wall", box, {0, 1, 2}, {8, 2, 0.2f}, {0, 0.8f, 0, 1});
  const engine::Image image = frame();
  // The line from the eye through this point goes on to meet the wall near x -2.5, y 0.3, so the
  // green seen here is the wall's.
  const Rgb throughPane = at(image, {-1.5f, 1, -2.1f});
  // Seen through the clear pane, which hides nothing.
  const Rgb wall = at(image, {1.5f, 1, 1.85f});
  EXPECT_GT(throughPane.r, wall.r + 60) << "the pane tints";
  EXPECT_GT(throughPane.g * 3, wall.g) << "the wall shows through";
  EXPECT_LT(throughPane.g + 30, wall.g);
  EXPECT_EQ(wall.sum(), at(image, {3.5f, 1, 1.85f}).sum()) << "a clear pane draws nothing";
}

TEST_F(SunAndShadowTest, ATranslucentPaneCastsNoShadow) {
  build();
  shape("Pane", box, {3, 3, 0}, {1.5f, 0.1f, 1.5f}, {0.2f, 0.2f, 0.8f, 0.5f});
  const engine::Image image = frame();
  // The two points mirror each other about the camera's plane, so they differ by the pane alone.
  // The eye's line to the first crosses the pane's height near z -3.4, well in front of it.
  EXPECT_NEAR(at(image, {3, 0, 0}).sum(), at(image, {-3, 0, 0}).sum(), 3);
}

TEST_F(GlRendererTest, APointLightBrightensTheFloorWithinItsRangeOnly) {
  cameraAt({0, 8, -6}, {0, 0, 0});
  shape("Floor", Mesh::plane(), {0, 0, 0}, {4, 1, 4}, Color::white());
  GameObject lamp = GameObject::create("Lamp");
  lamp.setPosition({-3, 1, 0});
  Light& light = lamp.addComponent<Light>();
  light.type = LightType::Point;
  light.color = {1, 0.3f, 0.1f, 1};
  light.intensity = 2.0f;
  light.range = 4.0f;
  const engine::Image lit = frame();
  // The same scene with the lamp off is the baseline, which cancels out whatever other light the
  // floor gets.
  light.enabled = false;
  const engine::Image unlit = frame();
  EXPECT_GT(at(lit, {-3, 0, 0}).r, at(unlit, {-3, 0, 0}).r + 60);
  // From the lamp at (-3, 1, 0) this point is about 6.1 away, beyond the range of 4.
  EXPECT_EQ(at(lit, {3, 0, 0}).sum(), at(unlit, {3, 0, 0}).sum()) << "past its range the light adds nothing";
}

TEST_F(GlRendererTest, OnlyTheFourPointLightsNearestTheEyeShine) {
  cameraAt({0, 9, -12}, {0, 0, 0});
  shape("Floor", Mesh::plane(), {0, 0, 0}, {4, 1, 4}, Color::grey());
  // In order of distance from the eye, the farthest in the middle of the list.
  const float spots[] = {-6, -3, 6, 0, 3};
  // With the farthest lamp third of five, neither the first four nor the last four created would
  // pass for the nearest four.
  for (float z : spots) {
    GameObject lamp = GameObject::create("Lamp");
    lamp.setPosition({0, 0.8f, z});
    Light& light = lamp.addComponent<Light>();
    light.type = LightType::Point;
    light.range = 1.5f;
    light.intensity = 2.0f;
  }
  const engine::Image image = frame();
  // Midway between the lamps at z 3 and 6. Each is 1.7 away, counting the height of 0.8, and so
  // out of its range of 1.5.
  const int dark = at(image, {0, 0, 4.5f}).sum();
  for (float z : spots) {
    const int spot = at(image, {0, 0, z}).sum();
    if (z == 6) {
      EXPECT_EQ(spot, dark) << "the farthest lamp is left out";
    } else {
      EXPECT_GT(spot, dark + 100) << z;
    }
  }
}

TEST_F(GlRendererTest, SkidMarksDarkenTheGroundThenFadeAway) {
  cameraAt({0, 6, -6}, {0, 0, 0});
  shape("Floor", Mesh::plane(), {0, 0, 0}, {4, 1, 4}, Color::grey());
  SkidMarks& marks = GameObject::create("SkidMarks").addComponent<SkidMarks>();
  marks.fadeTime = 0.5f;
  marks.width = 0.6f;
  frame();
  marks.add({-2, 0, 0}, {2, 0, 0}, Vector3::up(), 1.0f);
  const engine::Image fresh = frame();
  EXPECT_EQ(display->renderer().lastFrame().skidQuads, 1);
  EXPECT_LT(at(fresh, {0, 0, 0}).sum() + 60, at(fresh, {0, 0, 1}).sum());
  // Forty steps are about 0.67 seconds, longer than the fade time of 0.5.
  for (int i = 0; i < 40; ++i) runtime.step(1.0f / 60.0f);
  const engine::Image faded = frame();
  EXPECT_EQ(display->renderer().lastFrame().skidQuads, 0);
  EXPECT_EQ(at(faded, {0, 0, 0}).sum(), at(faded, {0, 0, 0.5f}).sum());
}

// A pavement drawn over the ground the wheel touched has its top where the mark is drawn;
// seen low along a street the mark still shows the whole way.
TEST_F(GlRendererTest, ASkidMarkLevelWithTheSurfaceUnderItShowsWhole) {
  cameraAt({0, 2, -8}, {0, 0, 6});
  constexpr float top = 0.04f;
  constexpr float lift = 0.02f;  // the renderer's own, along the mark's normal
  shape("Slab", Mesh::box(), {0, top * 0.5f, 10}, {60, top, 60}, Color::grey());
  SkidMarks& marks = GameObject::create("SkidMarks").addComponent<SkidMarks>();
  marks.width = 0.4f;
  // The marks are added at 0.04 - 0.02 = 0.02, and the renderer's lift brings them to 0.04,
  // exactly the slab's top. This tie in depth is the case under test.
  for (float z = -4.0f; z < 20.0f; z += 0.3f) {
    marks.add({0, top - lift, z}, {0, top - lift, z + 0.3f}, Vector3::up(), 1.0f);
  }
  const engine::Image image = frame();
  int broken = 0;
  for (float z = -3.0f; z <= 18.0f; z += 0.1f) {
    const int slab = at(image, {1.5f, top, z}).sum();
    // The mark must be more than 60 darker than the slab beside it at the same z. Sampling every
    // 0.1 puts about three points on each 0.3 segment.
    if (at(image, {0, top, z}).sum() + 60 >= slab) ++broken;
  }
  EXPECT_EQ(broken, 0) << "points along the mark where the slab shows through it";
}

TEST_F(GlRendererTest, AScreenshotWritesTheLastFrameAndWarnsBeforeThereIsOne) {
  const auto folder = freshFolder("gl_screenshot");
  const std::string early = (folder / "early.png").string();
  Screen::captureScreenshot(early);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], "screenshot " + early + " not written: there is no frame to write");
  EXPECT_FALSE(std::filesystem::exists(early));

  cameraAt({0, 1, 0}, {0, 1, 10}).backgroundColor = {1, 0, 0, 1};
  const engine::Image drawn = frame();
  const std::string path = (folder / "shot.png").string();
  Screen::captureScreenshot(path);
  std::string error;
  const auto written = engine::readPng(path, error);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(written->width, width);
  EXPECT_EQ(written->height, height);
  EXPECT_EQ(written->rgba, drawn.rgba);
}

TEST_F(GlRendererTest, F9WritesTheFrameDrawnBeforeThePress) {
  // GlSceneTest has no input system of its own, so the test makes one to carry the key press.
  engine::InputState input;
  const auto folder = freshFolder("gl_f9");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  GameObject::create("TakeScreenshot").addComponent<TakeScreenshot>();
  Camera& camera = cameraAt({0, 1, 0}, {0, 1, 10});
  camera.backgroundColor = {0, 1, 0, 1};
  frame();
  // The colour changes together with the press, so green in the file means the earlier frame was
  // saved and blue would mean the new one.
  camera.backgroundColor = {0, 0, 1, 1};
  input.keyDown(Key::F9);
  frame();
  input.keyUp(Key::F9);
  // The working directory belongs to the whole process, so it is put back before an ASSERT can
  // leave the test.
  std::filesystem::current_path(previous);
  std::string error;
  const auto shot = engine::readPng((folder / "screenshot1.png").string(), error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->pixel(width / 2, height / 2), 0x00FF00FFu);
  EXPECT_TRUE(logs.empty()) << logs.front();
}

}  // namespace
}  // namespace cd::test

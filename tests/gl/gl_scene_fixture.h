#pragma once
// A small hand-built scene drawn by the OpenGL renderer offscreen, read back after each frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/physics/system.h"
#include "engine/render/gl/display.h"
#include "engine/render/png_image.h"
#include "engine/render/system.h"
#include "engine/ui/system.h"
#include "gl/gl_fixture.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace cd::test {

/// Channels of a read-back pixel, 0..255.
struct Rgb {
  int r, g, b;
  int sum() const { return r + g + b; }
};

// Red sits in the top byte and the lowest byte is dropped: 0x1A2B3CFF gives 26, 43, 60. Shifts
// bind tighter than &, so the mask applies to the shifted value.
inline Rgb rgbOf(std::uint32_t pixel) {
  return {static_cast<int>(pixel >> 24), static_cast<int>(pixel >> 16 & 0xff), static_cast<int>(pixel >> 8 & 0xff)};
}

class GlSceneTest : public ::testing::Test {
 protected:
  static constexpr int width = 192;
  static constexpr int height = 108;

  GlSceneTest() : runtime(config()) {
    runtime.setLogSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
  }

  void SetUp() override {
    std::string error;
    display = openOffscreenDisplay(render, width, height, error);
    if (!display) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: " << error;
  }

  static engine::RuntimeConfig config() { return drawnConfig(width, height); }

  /// A main camera at eye looking at target.
  static Camera& cameraAt(Vector3 eye, Vector3 target) {
    GameObject o = GameObject::create("MainCamera");
    o.setTag(Camera::mainTag);
    o.setPosition(eye);
    o.setRotation(Quaternion::lookRotation(target - eye));
    return o.addComponent<Camera>();
  }

  static GameObject shape(const std::string& name, const std::shared_ptr<const Mesh>& mesh, Vector3 at, Vector3 scale,
                          Color colour) {
    GameObject o = GameObject::create(name);
    o.setPosition(at);
    o.setLocalScale(scale);
    // The mesh is shared, but each shape gets a material of its own, so recolouring one leaves the
    // others alone.
    o.addComponent<MeshRenderer>(mesh, std::make_shared<Material>(Material{colour, nullptr}));
    return o;
  }

  static Light& sun(Vector3 eulerDegrees) {
    GameObject o = GameObject::create("Sun");
    o.setRotation(Quaternion::euler(eulerDegrees));
    return o.addComponent<Light>();
  }

  /// Runs a frame and gives what it drew.
  engine::Image frame() {
    runtime.step(1.0f / 60.0f);
    return display->screen().lastFrame();
  }

  /// The pixel where a world point lands on the screen.
  static Rgb at(const engine::Image& image, Vector3 world) {
    // Needs a main camera, and a point that lands inside the image; the fractions are cut off to
    // pick the pixel.
    const Vector3 p = Camera::main()->worldToScreenPoint(world);
    return rgbOf(image.pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
  }

  // Members are destroyed in reverse order: the display goes before the render system it was
  // opened with, and the log list outlives the runtime whose sink writes to it.
  std::vector<std::string> logs;
  engine::Runtime runtime;
  engine::RenderSystem render;
  std::unique_ptr<engine::GlDisplay> display;
};

/// GlSceneTest with the other systems the game's own scenes run on.
class GlGameSceneTest : public GlSceneTest {
 protected:
  engine::PhysicsSystem physics;
  engine::InputState input;
  engine::UiSystem ui;
  engine::AudioSystem audio;
};

}  // namespace cd::test

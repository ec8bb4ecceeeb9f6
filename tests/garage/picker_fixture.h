#pragma once
// A headless engine with a 1280x720 screen, pointer input, the UI and an in-memory store,
// and colour pickers built the way a scene builds them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/store/memory_settings_store.h"
#include "engine/ui/system.h"
#include "garage/my_color_picker.h"
#include "garage/paint_listener.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "state/globals.h"

namespace cd::test {

/// Four by four texels, red growing to the right and green upward, so every point of the
/// field samples a colour of its own.
inline std::shared_ptr<const Texture> rampTexture() {
  auto t = std::make_shared<Texture>();
  t->width = 4;
  t->height = 4;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) t->pixels.push_back({static_cast<float>(i) / 3.0f, static_cast<float>(j) / 3.0f, 0, 1});
  }
  return t;
}

/// Stands in for the garage controller: paints the body with the paint picker's colour.
class PaintingGarage : public PaintListener {
 public:
  GameObject body;
  int changes = 0;

  void OnMultiColorChange() override {
    ++changes;
    const MyColorPicker* picker = MyColorPicker::Instance();
    if (auto renderer = body.getComponent<MeshRenderer>(); renderer && picker) {
      renderer->setSharedMaterialColor(picker->Value());
    }
  }
};

class PickerTest : public ::testing::Test {
 protected:
  PickerTest() {
    runtime.setLogSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
    runtime.setScreen(1280, 720, 96.0f);
    runtime.setStore(std::make_unique<engine::MemorySettingsStore>());
    Globals::availableCars.fill(false);
  }

  /// A picker object at a UI point with a 256 by 128 field and a thumb as children; Picker's
  /// colorSpectrum and thumb are set, its start still to come.
  template <class Picker>
  Picker& makePicker(const std::string& name, Vector2 centre, std::shared_ptr<const Texture> texture) {
    GameObject o = GameObject::create(name);
    o.setPosition({centre.x, centre.y, 0});
    o.addComponent<Widget>().size = fieldSize;
    GameObject field = GameObject::create(name + "_Field");
    field.setParent(o, false);
    TexturedWidget& spectrum = field.addComponent<TexturedWidget>();
    spectrum.size = fieldSize;
    spectrum.texture = std::move(texture);
    GameObject thumb = GameObject::create(name + "_Thumb");
    thumb.setParent(o, false);
    Sprite& sprite = thumb.addComponent<Sprite>();
    sprite.size = {16, 16};
    Picker& picker = o.addComponent<Picker>();
    picker.colorSpectrum = spectrum;
    picker.thumb = sprite;
    return picker;
  }

  PaintingGarage& makeGarage() {
    GameObject o = GameObject::create("GarageController");
    return o.addComponent<PaintingGarage>();
  }

  void frame() { runtime.step(1.0f / 60.0f); }
  void press(Vector2 pixels) {
    input.pointerDown(pixels);
    frame();
  }
  void move(Vector2 pixels) {
    input.pointerMove(pixels);
    frame();
  }
  void release(Vector2 pixels) {
    input.pointerUp(pixels);
    frame();
  }
  /// The pointer event a press or drag at these pixels delivers.
  static PointerEvent at(Vector2 pixels) { return {screenToUi(pixels), pixels, {}}; }

  static constexpr Vector2 fieldSize{256, 128};
  std::vector<std::string> logs;
  engine::Runtime runtime;
  engine::InputState input;
  engine::UiSystem ui;
};

}  // namespace cd::test

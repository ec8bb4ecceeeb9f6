#pragma once
// The real garage scene on a headless engine with an in-memory store, driven like a player:
// clicks, slider moves, keys, pointer presses and frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/camera_path_controller.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/store/memory_settings_store.h"
#include "engine/ui/system.h"
#include "garage/car_property.h"
#include "garage/garage_controller.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "state/globals.h"

namespace cd::test {

class GarageTest : public ::testing::Test {
 protected:
  GarageTest() {
    runtime.setLogSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
    runtime.setEventSink([this](const engine::JsonEvent& e) { events.push_back(e); });
    runtime.setScreen(1280, 720, 96.0f);
    runtime.setStore(std::make_unique<engine::MemorySettingsStore>());
    Globals::availableCars.fill(false);
    Globals::selectedCar = 0;
    Globals::totalMoney = 0;
    Globals::appRated = false;
    Globals::sceneToLoad.clear();
    Globals::carColor = Color::grey();
    scenes::registerAll();
  }

  /// Starts the garage, or comes back to it through the loader as the game does, and runs
  /// its first frame.
  void openGarage() {
    if (SceneManager::activeSceneName().empty()) {
      runtime.start("garage");
    } else {
      Globals::sceneToLoad = "garage";
      SceneManager::loadScene("loader");
      frames(2);
    }
    frame();
    garage = GameObject::find("GarageController").getComponent<GarageController>().get();
    ASSERT_NE(garage, nullptr);
  }

  void frame() { runtime.step(1.0f / 60.0f); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  /// Clicks the named button in the next frame, as the script's `click` does.
  void click(const std::string& name) {
    GameObject o = GameObject::find(name);
    ASSERT_TRUE(o) << "no active " << name;
    ui.queueClick(o);
    frame();
  }
  void setSlider(const std::string& name, float value) {
    ui.queueSliderValue(GameObject::find(name), value);
    frame();
  }
  void keyDown(Key key) {
    input.keyDown(key);
    frame();
    input.keyUp(key);
  }

  bool active(const std::string& name) const { return static_cast<bool>(GameObject::find(name)); }
  std::string text(const std::string& name) const { return GameObject::find(name).getComponent<Label>()->text; }
  bool buttonEnabled(const std::string& name) const {
    Ref<Button> b = GameObject::find(name).getComponent<Button>();
    return b && b->enabled;
  }
  std::string openDialog() const { return garage->activeDialog ? garage->activeDialog.name() : ""; }
  bool pathCameraEnabled() const { return garage->cameraPathController->isEnabled; }
  CarProperty& car(int number) const { return *garage->carProperties[static_cast<std::size_t>(number)]; }
  Color bodyColor(int number) const { return car(number).carMesh.getComponent<MeshRenderer>()->sharedMaterialColor(); }
  Vector3 thumb() const { return GameObject::find("ColorPicker_Thumb").localPosition(); }
  Vector3 panel() const { return GameObject::find("ColorPicker_Panel").localPosition(); }
  /// Which car objects are active, as their numbers.
  std::vector<int> shownCars() const {
    std::vector<int> shown;
    for (std::size_t i = 0; i < garage->carProperties.size(); ++i) {
      if (garage->carProperties[i]->carObject.activeSelf()) shown.push_back(static_cast<int>(i));
    }
    return shown;
  }

  std::vector<std::string> logs;
  std::vector<engine::JsonEvent> events;
  engine::Runtime runtime;
  engine::InputState input;
  engine::UiSystem ui;
  GarageController* garage = nullptr;
};

}  // namespace cd::test

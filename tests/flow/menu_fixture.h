/*
 * Boots the "menu" scene on a runtime with an in-memory store, then lets a test act between frames
 * of 1/60 s. Input is queued or set first and takes effect in the frame stepped after it, so a
 * check that follows `click` or `tap` sees the result. Logs and engine events pile up in vectors
 * for later checks.
 */
#pragma once
// The real menu scene on a headless engine, driven like a player: clicks, keys, frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/sandbox/local_game_services.h"
#include "engine/store/memory_settings_store.h"
#include "engine/ui/system.h"
#include "flow/menu_manager.h"
#include "platform/engine.h"
#include "scenes/scenes.h"
#include "state/globals.h"

namespace cd::test {

class MenuTest : public ::testing::Test {
 protected:
  // The globals outlive a test, so they are reset before the scene starts and reads them.
  MenuTest() {
    runtime.setLogSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
    runtime.setEventSink([this](const engine::JsonEvent& e) { events.push_back(e); });
    auto memory = std::make_unique<engine::MemorySettingsStore>();
    store = memory.get();
    runtime.setStore(std::move(memory));
    Globals::controlMode = ControlMode::TOUCH;
    Globals::sensitivity = 0.5f;
    Globals::appRated = false;
    Globals::totalMoney = 0;
    scenes::registerAll();
    runtime.start("menu");
    frame();
    menu = GameObject::find("MenuManager").getComponent<MenuManager>().get();
  }

  void frame() { runtime.step(1.0f / 60.0f); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  /// Clicks the named button in the next frame, as the script's `click` does.
  void click(const std::string& name) {
    // A failed ASSERT leaves only this helper; the calling test goes on without the click.
    GameObject o = GameObject::find(name);
    ASSERT_TRUE(o) << "no active " << name;
    ASSERT_NE(engine::clickableButton(o), nullptr) << name << " cannot be clicked";
    ui.queueClick(o);
    frame();
  }
  void tap(Key key) {
    // Press and release get a frame each, so a second tap counts as a new press.
    input.keyDown(key);
    frame();
    input.keyUp(key);
    frame();
  }
  bool active(const std::string& name) { return static_cast<bool>(GameObject::find(name)); }
  std::string activeDialog() const { return menu->activeDialog ? menu->activeDialog.name() : ""; }

  // Declared before the runtime and so destroyed after it, as the sinks write here.
  std::vector<std::string> logs;
  std::vector<engine::JsonEvent> events;
  engine::Runtime runtime;
  engine::InputState input;
  engine::UiSystem ui;
  engine::LocalGameServices services{engine::LocalGameServices::Mode::Ok, std::nullopt};
  // Borrowed: the runtime owns the store.
  engine::MemorySettingsStore* store = nullptr;
  MenuManager* menu = nullptr;
};

}  // namespace cd::test

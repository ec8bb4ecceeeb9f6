/*
 * A single table feeds registration, the name check and the list of names, so a row added there
 * reaches all three.
 */
#include "scenes/scenes.h"

#include <array>

#include "controls/take_screenshot.h"
#include "platform/engine.h"
#include "scenes/car_templates.h"
#include "scenes/city/pickup_templates.h"
#include "scenes/scene_builders.h"
#include "scenes/traffic_templates.h"

namespace cd::scenes {

namespace {

struct SceneEntry {
  const char* name;
  void (*build)();
};

// The size must equal the number of rows: a spare element would have a null name, which the string
// code below cannot take.
constexpr std::array<SceneEntry, 6> scenes{{
    {firstScene, buildBoot},
    {"loader", buildLoader},
    {"menu", buildMenu},
    {"garage", buildGarage},
    {"city", buildCity},
    {"proving_ground", buildProvingGround},
}};

}  // namespace

void registerAll() {
  // F9 saves a screenshot in every scene.
  for (const SceneEntry& s : scenes) {
    // The function pointer is copied into the stored callback, which runs later, when the scene is
    // built. The screenshot object is added after the scene's own objects.
    SceneManager::registerScene(s.name, [build = s.build] {
      build();
      GameObject::create("TakeScreenshot").addComponent<TakeScreenshot>();
    });
  }
  registerCarTemplates();
  registerTrafficTemplates();
  registerPickupTemplates();
}

bool isScene(std::string_view name) {
  for (const SceneEntry& s : scenes) {
    if (name == s.name) return true;
  }
  return false;
}

std::string sceneNames() {
  std::string names;
  for (const SceneEntry& s : scenes) names += (names.empty() ? "" : ", ") + std::string(s.name);
  return names;
}

}  // namespace cd::scenes

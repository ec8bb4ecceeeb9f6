#pragma once
// Two generic scene-change handlers that controls can be bound to.

#include <string>

#include "platform/engine.h"

namespace cd {

/// Loads the scene named by `level`.
class ControlMenu : public Behaviour {
 public:
  std::string level;
  void ChangeScene() { SceneManager::loadScene(level); }
  void describe(FieldWriter& out) const override { out.text("level", level); }
};

/// Loads the scene "startScene".
class BackToHome : public Behaviour {
 public:
  void Back() { SceneManager::loadScene("startScene"); }
};

}  // namespace cd

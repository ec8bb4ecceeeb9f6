#pragma once
// Scenes by name and templates by resource path.

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"

namespace cd {

/// Builds a scene's objects. Creation steps of everything it creates run after it returns.
using SceneBuilder = std::function<void()>;
/// Builds a template's object tree and returns its root.
using TemplateBuilder = std::function<GameObject()>;

class SceneManager {
 public:
  static void registerScene(std::string name, SceneBuilder builder);
  static bool hasScene(const std::string& name);
  /// Loads the scene at the end of the frame: the current scene's objects are disabled and
  /// destroyed (persistent ones are kept), then the new scene is built; its behaviours
  /// start in the next frame. A later request in the same frame replaces an earlier one.
  /// A name no scene has logs the error `no scene named "NAME"` and the current scene runs on.
  static void loadScene(const std::string& name);
  /// Name of the active scene ("" before the first load).
  static const std::string& activeSceneName();
};

class Templates {
 public:
  static void registerTemplate(std::string path, TemplateBuilder builder);
  static bool hasTemplate(const std::string& path);
  /// Builds a fresh tree of the template at path, with its root placed at position and
  /// rotation, in the active scene. An unknown path logs an error and returns a null handle.
  static GameObject instantiate(const std::string& path, Vector3 position, Quaternion rotation);
};

}  // namespace cd

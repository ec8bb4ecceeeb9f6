#pragma once
// Scenes by name, templates by resource path, and the pending scene load.

#include <map>
#include <optional>
#include <string>

#include "platform/scene.h"

namespace cd::engine {

class Runtime;

class SceneRegistry {
 public:
  explicit SceneRegistry(Runtime& runtime) : runtime_(runtime) {}

  void addScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }
  bool hasScene(const std::string& name) const { return scenes_.contains(name); }
  void requestLoad(const std::string& name) { pending_ = name; }
  bool loadPending() const { return pending_.has_value(); }
  /// Unloads the current scene and builds `name` now; an unknown name only logs an error.
  void loadNow(const std::string& name);
  void processPendingLoad();
  const std::string& activeName() const { return activeName_; }

  void addTemplate(std::string path, TemplateBuilder builder) { templates_[std::move(path)] = std::move(builder); }
  bool hasTemplate(const std::string& path) const { return templates_.contains(path); }
  GameObject instantiate(const std::string& path, Vector3 position, Quaternion rotation);

 private:
  Runtime& runtime_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::map<std::string, TemplateBuilder, std::less<>> templates_;
  std::optional<std::string> pending_;
  std::string activeName_;
  std::uint32_t nextScene_ = 2;  // 1 is the unnamed scene before the first load
};

}  // namespace cd::engine

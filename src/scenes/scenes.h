#pragma once
// Registers every scene and template of the game with the running engine.

#include <string>
#include <string_view>

namespace cd::scenes {

/// Name of the scene the game starts in.
inline constexpr const char* firstScene = "boot";

void registerAll();

/// Whether a scene of this name is registered by registerAll (exact match).
bool isScene(std::string_view name);
/// Every scene's name, in registration order, separated by ", " (for messages).
std::string sceneNames();

}  // namespace cd::scenes

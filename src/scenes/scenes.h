#pragma once
// Registers every scene and template of the game with the running engine.

namespace cd::scenes {

/// Name of the scene the game starts in.
inline constexpr const char* firstScene = "boot";

void registerAll();

}  // namespace cd::scenes

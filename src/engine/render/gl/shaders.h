#pragma once
// The renderer's shaders. Instances carry their model matrix (attributes 3..6) and colour (7).

namespace cd::engine::shaders {

extern const char* const litVertex;
extern const char* const litFragment;
extern const char* const shadowVertex;
extern const char* const shadowFragment;
extern const char* const skidVertex;
extern const char* const skidFragment;
extern const char* const particleVertex;
extern const char* const particleFragment;

/// Point lights the lit shader takes at once.
inline constexpr int maxPointLights = 4;

}  // namespace cd::engine::shaders

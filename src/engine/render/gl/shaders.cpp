/*
 * Holds the GLSL source of four vertex and fragment pairs, for lit meshes, depth-only shadow
 * casting, skid marks and particles. Each out of a vertex stage must match an in of its fragment
 * stage by name and type, and the fixed attribute locations must match the vertex buffers' layout.
 * The C++ compiler sees only strings, so a mismatch shows up when the driver compiles or links
 * them.
 */
#include "engine/render/gl/shaders.h"

namespace cd::engine::shaders {

// Multiplying by the model after dividing by the squared scale leaves a net division by the scale:
// with scale (2, 1, 1), normal (1, 1, 0) becomes (0.25, 1, 0) and then (0.5, 1, 0) before
// rotation. The 1e-12 floor keeps a zero scale from dividing by zero. vShadow drops w, so
// uShadowMatrix must be affine and map straight into 0..1.
const char* const litVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The model is a rotation times a scale: dividing by the squared scale turns the normal right.
  mat3 m = mat3(model);
  vec3 scale2 = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
  vNormal = m * (aNormal / scale2);
  vWorld = world.xyz;
  vUv = aUv;
  vColor = iColor;
  // Looked up a little off the surface, along its normal: thin parts and grazing sun no longer
  // shadow themselves.
  vShadow = (uShadowMatrix * vec4(world.xyz + normalize(vNormal) * uShadowOffset, 1.0)).xyz;
  gl_Position = uViewProjection * world;
}
)";

const char* const litFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyColor;
uniform vec3 uEye;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uPointCount;
uniform vec4 uPointPlaces[4];
uniform vec3 uPointColors[4];
out vec4 fragColor;
float sunShadow(float facing) {
  if (any(lessThan(vShadow, vec3(0.0))) || any(greaterThan(vShadow, vec3(1.0)))) return 1.0;
  return texture(uShadowMap, vec3(vShadow.xy, vShadow.z - mix(0.002, 0.0005, facing)));
}
void main() {
  vec3 n = normalize(vNormal);
  vec4 base = vColor * texture(uTexture, vUv);
  float facing = max(dot(n, uToSun), 0.0);
  vec3 light = uAmbient * (0.75 + 0.25 * n.y) + uSunColor * facing * (facing > 0.0 ? sunShadow(facing) : 1.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPlaces[i].xyz - vWorld;
    float d = length(toLight);
    float fall = clamp(1.0 - d / uPointPlaces[i].w, 0.0, 1.0);
    light += uPointColors[i] * fall * fall * max(dot(n, toLight / max(d, 1e-4)), 0.0);
  }
  vec3 colour = base.rgb * light;
  float fog = clamp((distance(vWorld, uEye) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
  fragColor = vec4(mix(colour, uSkyColor, fog * fog), base.a);
}
)";

// The model columns keep locations 3 to 6 as in litVertex, so both can read the same instance
// layout.
const char* const shadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

// No colour is written: the depth test stores the fragment's own depth without any help from here.
const char* const shadowFragment = R"(#version 330 core
void main() {}
)";

// The fourth component carries opacity, not a homogeneous w, so the position gets its own 1.0.
const char* const skidVertex = R"(#version 330 core
layout(location = 0) in vec4 aPositionAlpha;
uniform mat4 uViewProjection;
out float vAlpha;
void main() {
  vAlpha = aPositionAlpha.w;
  gl_Position = uViewProjection * vec4(aPositionAlpha.xyz, 1.0);
}
)";

const char* const skidFragment = R"(#version 330 core
in float vAlpha;
uniform vec3 uColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(uColor, vAlpha);
}
)";

// Particles come as camera-facing quads already placed in the world, each corner with its
// sprite coordinate and the particle's colour and opacity.
const char* const particleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Only the sprite's red channel is read, as coverage, so a single-channel texture is enough.
const char* const particleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
uniform sampler2D uSprite;
out vec4 fragColor;
void main() {
  float alpha = vColor.a * texture(uSprite, vCorner).r;
  // Nothing to blend: skipping it saves a software rasteriser the read and write.
  if (alpha < 1.0 / 255.0) discard;
  fragColor = vec4(vColor.rgb, alpha);
}
)";

}  // namespace cd::engine::shaders

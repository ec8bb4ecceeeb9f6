#pragma once
// What the game sees of rendering: textures, meshes, materials, mesh renderers, cameras and
// lights. All of it is data; headless runs keep it and test visibility with it, and a window
// build draws the same data, so no scene changes between the two.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace cd {

/// What sampling does outside 0..1: hold the edge texels, or tile the image.
enum class TextureWrap { Clamp, Repeat };

/// An RGBA image in memory, rows from the bottom up.
struct Texture {
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;  ///< width * height, row-major
  TextureWrap wrap = TextureWrap::Clamp;

  Color pixel(int x, int y) const;
  /// Bilinear sample at normalised coordinates u, v, (0, 0) the bottom-left corner and (1, 1)
  /// the top-right one. Texel centres sit at (i + 0.5) / size. Clamp holds the edge texels
  /// from the outer half texel on; Repeat blends the last texel into the first across the
  /// edge, so u = 0 and u = 1 give the same colour. A coordinate that is not finite samples as 0.
  Color sampleBilinear(float u, float v) const;
};

/// An axis-aligned box, by its centre and half its size.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  static Bounds fromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
};

/// A half line; direction is unit length.
struct Ray {
  Vector3 origin;
  Vector3 direction;

  Vector3 point(float distance) const { return origin + direction * distance; }
};

/// What a generated mesh is made of: three indices per triangle, clockwise seen from its
/// front (the frame is left-handed), one normal per position, and uvs either none or one
/// per position.
struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<std::uint32_t> indices;
};

/// Triangles in the mesh's own frame, immutable once made. Meshes are shared: a scene
/// builder makes one (each call below makes a new one) and hands the same pointer to every
/// renderer that shows it, as a city does with its hundreds of boxes.
class Mesh {
 public:
  /// A cube of side 1 centred on the origin.
  static std::shared_ptr<const Mesh> box();
  /// A sphere of diameter 1 centred on the origin; 3..1024 segments around, 2..512 rings
  /// from pole to pole (counts outside are held at the nearer limit).
  static std::shared_ptr<const Mesh> sphere(int segments = 24, int rings = 16);
  /// A capped cylinder of diameter 1 and height 2 along y, centred on the origin; 3..1024 segments.
  static std::shared_ptr<const Mesh> cylinder(int segments = 24);
  /// A 10 m by 10 m square in the xz plane facing up, centred on the origin.
  static std::shared_ptr<const Mesh> plane();
  /// A mesh of the given data; data that does not make whole triangles over its positions
  /// (see MeshData) logs one error line naming the fault and gives nullptr.
  static std::shared_ptr<const Mesh> fromData(MeshData data);

  const std::vector<Vector3>& positions() const { return data_.positions; }
  const std::vector<Vector3>& normals() const { return data_.normals; }
  const std::vector<Vector2>& uvs() const { return data_.uvs; }
  const std::vector<std::uint32_t>& indices() const { return data_.indices; }
  std::size_t triangleCount() const { return data_.indices.size() / 3; }
  /// The smallest box around every position.
  const Bounds& bounds() const { return bounds_; }

 private:
  explicit Mesh(MeshData data);
  MeshData data_;
  Bounds bounds_;
};

/// How a surface looks. Materials are shared: every renderer holding the same one shows a
/// change of its colour.
struct Material {
  Color color = Color::white();
  std::shared_ptr<const Texture> texture;  ///< none: the colour alone
};

/// Shows a mesh in shared materials; a mesh of one part, as every mesh here is, takes the first.
///
/// Visibility: once a frame, the render system tests the world bounds of every enabled
/// renderer on an active object against the main camera's view, and on a change calls
/// onBecameVisible or onBecameInvisible of every behaviour on the renderer's object, enabled
/// or not. A renderer starts invisible, so the first frame it is in view it becomes visible.
/// Disabling it, or losing the main camera, makes it invisible with a call. Deactivating or
/// destroying its object drops it without a call (behaviours of an inactive object get no
/// calls); reactivated, it starts invisible again. A renderer without triangles is never visible.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> shownMesh, std::shared_ptr<Material> material)
      : mesh(std::move(shownMesh)), sharedMaterials{std::move(material)} {}

  std::shared_ptr<const Mesh> mesh;
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  bool enabled = true;

  /// The first shared material, or nullptr.
  Material* sharedMaterial() const;
  /// The first shared material's colour; white without one.
  Color sharedMaterialColor() const;
  /// Sets the first shared material's colour, which every renderer sharing it shows. A
  /// renderer without one gets a material of its own in that colour.
  void setSharedMaterialColor(Color color);

  /// The mesh's bounds through the object's world position, rotation and lossy scale, as an
  /// axis-aligned box around the turned one; an empty box at the object without a mesh.
  Bounds worldBounds() const;
  /// In the main camera's view at the last visibility pass; false on an inactive object.
  bool isVisible() const;

 private:
  friend class RenderAccess;  // the render system records visibility passes here
  bool visible_ = false;
  std::uint64_t lastPass_ = 0;
  // The world bounds of the last pass, good while the mesh and the object's pose stamp hold.
  Bounds passBounds_;
  const Mesh* passMesh_ = nullptr;
  std::uint64_t passPoseStamp_ = 0;
};

/// A view of the scene from its object's position along its forward (+z), y up on the screen.
/// The object's scale plays no part. Screen points are pixels from the bottom left with the
/// screen's size (Screen::width and height); viewport points run 0..1 across it. In both, z
/// is the distance in front of the camera along its forward, in metres.
///
/// Out-of-range settings are made usable rather than refused: the field of view is held
/// within 0.01..179 degrees, the near plane at 0.001 m or more, the far plane beyond the near one.
class Camera : public Component {
 public:
  /// Vertical field of view, degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  /// What the window shows where nothing is drawn: the sky.
  Color backgroundColor{0.56f, 0.72f, 0.88f, 1.0f};
  bool enabled = true;

  static constexpr const char* mainTag = "MainCamera";
  /// The first enabled camera, in creation order, on an active object tagged mainTag; a null
  /// handle when there is none.
  static Ref<Camera> main();

  /// Screen width over height (1 for an empty screen).
  float aspect() const;
  /// Whether main() gives this camera.
  bool isMain() const;

  Vector3 worldToViewportPoint(Vector3 world) const;
  Vector3 viewportToWorldPoint(Vector3 viewport) const;
  Vector3 worldToScreenPoint(Vector3 world) const;
  Vector3 screenToWorldPoint(Vector3 screen) const;
  /// From the near plane through the screen point (its z is ignored).
  Ray screenPointToRay(Vector3 screen) const;
};

enum class LightType { Directional, Point };

/// A light. A directional one shines along its object's forward; a point one from its
/// object's position, out to range metres.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  bool enabled = true;
};

/// The player's choice of how much the picture may cost. Auto draws as High first and steps
/// down until a level's drawing fits a 60 Hz frame, measured over the first seconds.
enum class GraphicsQuality { Low, Medium, High, Auto };

/// What a level draws: a shadow map of that many texels a side (0: no shadows), the 3D view at
/// that share of the screen's pixels (the interface stays sharp), and the share of tyre smoke
/// a smoke system should emit, 0..1.
struct QualitySettings {
  int shadowMapSize = 2048;
  float renderScale = 1.0f;
  float smokeDensity = 1.0f;
};

class Graphics {
 public:
  /// In effect from the next frame; Auto measures again from now.
  static void setQuality(GraphicsQuality quality);
  /// As chosen: Auto stays Auto.
  static GraphicsQuality quality();
  /// The level drawn now: for Auto, the one being measured until one is chosen.
  static GraphicsQuality levelInForce();
  static QualitySettings settings() { return settingsFor(levelInForce()); }
  /// Auto counts as Medium.
  static QualitySettings settingsFor(GraphicsQuality level);
};

}  // namespace cd

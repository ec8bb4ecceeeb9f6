#pragma once
// Draws the UI's shapes (see ui_draw_list.h) with Dear ImGui's OpenGL 3 backend over what the
// frame already holds. ImGui only draws here: it never sees input, so presses and drags stay
// the toolkit's and a window behaves as a headless run does.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/draw_list.h"

struct ImGuiContext;
struct ImFont;

namespace cd::engine {

inline constexpr const char* defaultUiFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class UiPainter {
 public:
  /// Starts the backend in the current GL context; nullptr with error set when it cannot. A
  /// font file that cannot be read gives ImGui's own font and one warning.
  static std::unique_ptr<UiPainter> create(std::string& error, const std::string& fontPath = defaultUiFont);
  /// The GL context it was created in must be current.
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  /// Draws the UI as the toolkit holds it now on a drawable of width x height pixels.
  void paint(UiSystem& ui, int width, int height);
  void paint(const std::vector<UiShape>& shapes, int width, int height);

  bool usingDefaultFont() const { return defaultFont_; }
  /// Textures uploaded and not yet released.
  std::size_t cachedTextures() const { return textures_.size(); }

 private:
  UiPainter() = default;
  /// The GL texture of t, uploaded the first time it is drawn.
  unsigned textureOf(const std::shared_ptr<const Texture>& t);
  void releaseUnused();

  struct Cached {
    std::weak_ptr<const Texture> source;
    unsigned name;
  };
  ImGuiContext* context_ = nullptr;
  ImFont* font_ = nullptr;
  bool defaultFont_ = false;
  bool backendStarted_ = false;
  UiDrawList list_;
  std::unordered_map<const Texture*, Cached> textures_;
};

}  // namespace cd::engine

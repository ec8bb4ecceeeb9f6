/*
 * Turns UI shapes into ImGui draw commands and renders them over the current frame. The painter
 * owns a private ImGui context; create, paint and the destructor select it, work, then put the
 * previous one back, so another ImGui user in the process keeps its own. Textures are uploaded on
 * first use into a cache that holds them weakly, and those whose owners have gone are deleted
 * after the frame is rendered. All of this needs the GL context the painter was created in to be
 * current.
 */
#include "engine/ui/painter.h"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <fstream>

#include "engine/core/control_escape.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

// Glyphs are rasterised once at this size and scaled to each label's.
constexpr float atlasPixels = 48.0f;

ImU32 colourOf(Color c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f)}); }

// Adding a half rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t byteOf(float channel) {
  return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// UI units (y up, origin at the centre) to ImGui's pixels (y down, origin top left).
struct PixelMap {
  float scale;
  float halfWidth;
  float halfHeight;

  ImVec2 point(Vector2 ui) const { return {halfWidth + ui.x * scale, halfHeight - ui.y * scale}; }
  // With y flipped, the top edge is the larger UI y, so each pixel corner mixes min and max. At
  // scale 2 with half sizes 1024 and 768, the UI point (10, 20) lands on (1044, 728).
  ImVec2 topLeft(const UiRect& r) const { return point({r.min.x, r.max.y}); }
  ImVec2 bottomRight(const UiRect& r) const { return point({r.max.x, r.min.y}); }
};

}  // namespace

std::unique_ptr<UiPainter> UiPainter::create(std::string& error, const std::string& fontPath) {
  std::unique_ptr<UiPainter> painter(new UiPainter());
  ImGuiContext* previous = ImGui::GetCurrentContext();
  painter->context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(painter->context_);
  ImGuiIO& io = ImGui::GetIO();
  // Null file names stop ImGui from writing its settings and log files to disk.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // ImGui stops the program on a font it cannot open, so the file is tried first.
  if (std::ifstream(fontPath, std::ios::binary).good()) {
    painter->font_ = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), atlasPixels);
  }
  if (painter->font_ == nullptr) {
    Log::warning("cannot read the UI font " + escapeControls(fontPath) + "; using the built-in one");
    painter->font_ = io.Fonts->AddFontDefault();
    painter->defaultFont_ = true;
  }
  // The destructor reads this flag to know whether there is a backend to shut down, also when
  // create gives up below.
  painter->backendStarted_ = ImGui_ImplOpenGL3_Init("#version 330 core");
  // Once the atlas is on the GPU, its pixels, the font file and the packing data are not read
  // again: about 3 MB of heap for the whole run otherwise.
  if (painter->backendStarted_ && ImGui_ImplOpenGL3_CreateDeviceObjects()) {
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
  }
  ImGui::SetCurrentContext(previous);
  if (!painter->backendStarted_) {
    error = "cannot start the UI drawing on this OpenGL context";
    return nullptr;
  }
  return painter;
}

UiPainter::~UiPainter() {
  for (const auto& [texture, cached] : textures_) glDeleteTextures(1, &cached.name);
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  // The backend shuts down in the selected ImGui context, so this must come before that context is
  // destroyed.
  if (backendStarted_) ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(context_);
  // Restoring the context just destroyed would leave ImGui with a dangling pointer.
  ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

void UiPainter::paint(UiSystem& ui, int width, int height) { paint(list_.build(ui, width, height), width, height); }

void UiPainter::paint(const std::vector<UiShape>& shapes, int width, int height) {
  if (width <= 0 || height <= 0) return;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
  io.DisplayFramebufferScale = {1.0f, 1.0f};
  // A fixed step keeps the clock out of the drawing.
  io.DeltaTime = 1.0f / 60.0f;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();

  const float scale = static_cast<float>(height) / uiLayoutHeight;
  const PixelMap map{scale, static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  for (const UiShape& s : shapes) {
    const ImVec2 a = map.topLeft(s.rect);
    const ImVec2 b = map.bottomRight(s.rect);
    const ImU32 colour = colourOf(s.color);
    draw->PushClipRect(map.topLeft(s.clip), map.bottomRight(s.clip), true);
    switch (s.kind) {
      case UiShapeKind::Fill: draw->AddRectFilled(a, b, colour, s.rounding * scale); break;
      case UiShapeKind::Outline: {
        const float thickness = uiLook::outlineWidth * scale;
        // ImGui strokes along the middle of the path, so the path moves in by half the width and
        // the corner radius shrinks with it. At scale 1, width 5 and rounding 10 give an inset of
        // 2.5 and a radius of 7.5, which keeps the stroke inside the rect.
        const ImVec2 inset{thickness * 0.5f, thickness * 0.5f};
        draw->AddRect({a.x + inset.x, a.y + inset.y}, {b.x - inset.x, b.y - inset.y}, colour,
                      (s.rounding - uiLook::outlineWidth * 0.5f) * scale, 0, thickness);
        break;
      }
      case UiShapeKind::Circle:
      case UiShapeKind::Ring: {
        const ImVec2 centre{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        const float radius = std::min(b.x - a.x, b.y - a.y) * 0.5f;
        if (s.kind == UiShapeKind::Circle) {
          draw->AddCircleFilled(centre, radius, colour);
        } else {
          // The stroke is 18% of the radius, at least 2 pixels, and also kept inside: radius 50
          // gives thickness 9 on a circle of radius 45.5, with its outer edge at 50.
          const float thickness = std::max(2.0f, radius * 0.18f);
          draw->AddCircle(centre, radius - thickness * 0.5f, colour, 0, thickness);
        }
        break;
      }
      case UiShapeKind::Text: {
        const float pixels = s.fontSize * scale;
        const char* begin = s.text.data();
        const char* end = begin + s.text.size();
        // No wrap width is given, so text wider than rect runs over both sides equally until the
        // clip cuts it. The end is passed because a string_view need not end in a zero.
        const ImVec2 size = font_->CalcTextSizeA(pixels, FLT_MAX, 0.0f, begin, end);
        const ImVec2 at{(a.x + b.x - size.x) * 0.5f, (a.y + b.y - size.y) * 0.5f};
        draw->AddText(font_, pixels, at, colour, begin, end);
        break;
      }
      case UiShapeKind::Image:
        // Texture rows run from the bottom up; the rectangle's top shows the last row.
        draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(textureOf(s.texture))), a, b,
                       {0.0f, 1.0f}, {1.0f, 0.0f}, colour);
        break;
      case UiShapeKind::Triangle:
        draw->AddTriangleFilled(map.point(s.corners[0]), map.point(s.corners[1]), map.point(s.corners[2]), colour);
        break;
    }
    draw->PopClipRect();
  }

  ImGui::Render();
  glViewport(0, 0, width, height);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  ImGui::SetCurrentContext(previous);
  // This waits until now because the draw data refers to the textures by name until it has been
  // rendered.
  releaseUnused();
}

// Looks t up by address, but an address can be reused after a texture dies, so a hit counts only
// if the cached weak pointer still leads to t. Pixels are read at upload alone; later changes to
// them are not picked up. t must not be null.
unsigned UiPainter::textureOf(const std::shared_ptr<const Texture>& t) {
  auto found = textures_.find(t.get());
  if (found != textures_.end() && found->second.source.lock() == t) return found->second.name;
  if (found != textures_.end()) {
    // Another texture now lives where a released one did.
    glDeleteTextures(1, &found->second.name);
    textures_.erase(found);
  }
  std::vector<std::uint8_t> rgba;
  rgba.reserve(t->pixels.size() * 4);
  for (const Color& c : t->pixels) {
    for (float channel : {c.r, c.g, c.b, c.a}) rgba.push_back(byteOf(channel));
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // The default minifying filter needs mipmaps, and only level 0 is uploaded.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A 4 x 4 texture needs exactly 16 colours. With fewer, glTexImage2D would read past the end of
  // rgba, so a mismatch makes an empty texture instead.
  const bool whole = t->width > 0 && t->height > 0 &&
                     t->pixels.size() == static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, whole ? t->width : 0, whole ? t->height : 0, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               whole ? rgba.data() : nullptr);
  textures_.emplace(t.get(), Cached{t, name});
  return name;
}

void UiPainter::releaseUnused() {
  std::erase_if(textures_, [](const auto& entry) {
    // The GL name is deleted before its entry goes, as the entry holds the painter's only copy of
    // it.
    if (!entry.second.source.expired()) return false;
    glDeleteTextures(1, &entry.second.name);
    return true;
  });
}

}  // namespace cd::engine

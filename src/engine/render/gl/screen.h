#pragma once
// The window's side of a frame: at the end of each frame it keeps a copy of what was drawn
// (the scene and the UI over it) and shows it. Screen::captureScreenshot writes that copy, so
// a screenshot taken at any point holds the last whole frame.

#include <epoxy/gl.h>

#include <string>

#include "engine/core/runtime.h"
#include "engine/render/gl/context.h"
#include "engine/render/png_image.h"

namespace cd::engine {

class GlScreen final : public Subsystem {
 public:
  /// Registers as the current screen and ends each frame of the current runtime; everything
  /// draws in the present step, so where it comes among the subsystems makes no difference.
  explicit GlScreen(GlContext& context);
  ~GlScreen() override;
  GlScreen(const GlScreen&) = delete;
  GlScreen& operator=(const GlScreen&) = delete;
  static GlScreen* current();

  /// The last whole frame; an empty image before the first.
  Image lastFrame() const;
  /// Writes lastFrame() as a PNG; false with error set to one line when it cannot.
  bool capture(const std::string& path, std::string& error) const;

  void endFrame() override;

 private:
  void keepFrame();

  GlContext& context_;
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace cd::engine

#include "engine/render/gl/screen.h"

#include "engine/render/draw_timing.h"

namespace cd::engine {

namespace {
GlScreen* currentScreen = nullptr;
}  // namespace

GlScreen::GlScreen(GlContext& context) : context_(context) {
  currentScreen = this;
  if (auto* runtime = Runtime::current()) runtime->addSubsystem(this);
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
}

GlScreen::~GlScreen() {
  if (auto* runtime = Runtime::current()) runtime->removeSubsystem(this);
  if (currentScreen == this) currentScreen = nullptr;
  context_.makeCurrent();
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &colour_);
}

GlScreen* GlScreen::current() { return currentScreen; }

void GlScreen::endFrame() {
  keepFrame();
  context_.swap();
}

// The copy waits for the frame's drawing to finish, so it counts as drawing; the swap's wait
// for the display does not.
void GlScreen::keepFrame() {
  const DrawScope drawing;
  const int width = context_.drawableWidth();
  const int height = context_.drawableHeight();
  if (width <= 0 || height <= 0) return;
  if (width != width_ || height != height_) {
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    width_ = width;
    height_ = height;
  }
  // The back buffer's content is gone after the swap: copy it first.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image GlScreen::lastFrame() const {
  Image image;
  if (width_ <= 0 || height_ <= 0) return image;
  image.width = width_;
  image.height = height_;
  image.rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The window has no use for alpha: the picture is opaque.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool GlScreen::capture(const std::string& path, std::string& error) const { return writePng(path, lastFrame(), error); }

}  // namespace cd::engine

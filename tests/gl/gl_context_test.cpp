/*
 * Checks the offscreen context itself, without the renderer: its version, profile and size, and
 * that a cleared colour can be read back.
 */
#include <epoxy/gl.h>

#include <array>

#include "gl/gl_fixture.h"

namespace cd::test {
namespace {

using GlContextTest = GlFixture;

TEST_F(GlContextTest, IsThreeThreeCoreAndDrawsAtTheAskedSize) {
  // The version is major times ten plus minor, so 33 is 3.3.
  EXPECT_GE(epoxy_gl_version(), 33);
  GLint profile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_EQ(context->drawableWidth(), width);
  EXPECT_EQ(context->drawableHeight(), height);
}

TEST_F(GlContextTest, ReadsBackWhatWasCleared) {
  context->makeCurrent();
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  std::array<unsigned char, 4> pixel{};
  glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  EXPECT_EQ(pixel[0], 255);
  // Half of 255 is 127.5, which may round either way.
  EXPECT_NEAR(pixel[1], 128, 1);
  EXPECT_EQ(pixel[2], 0);
  context->swap();
}

}  // namespace
}  // namespace cd::test

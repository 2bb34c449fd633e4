// The renderer lets the driver free its shader compiler once its programs are linked: programs
// made later in the same context (the developer overlay's, a second renderer's) must still build.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <string>

#include "engine/core/application.h"
#include "platform/render/gl_program.h"
#include "platform/render/gles_renderer.h"
#include "platform/window/offscreen_context.h"

namespace {

TEST(GlProgram, ProgramsStillLinkAfterTheRendererReleasedTheCompiler) {
  platform::OffscreenContext context;
  std::string error;
  ASSERT_TRUE(context.Create(64, 64, error)) << error;
  const std::string sprites = engine::Application::DefaultAssetsPath() + "/Sprites";
  {
    platform::GlesRenderer first(sprites);
    ASSERT_TRUE(first.ok());
  }
  const unsigned overlay = platform::LinkProgram("overlay.vert", "overlay.frag");
  EXPECT_NE(overlay, 0u);
  if (overlay) glDeleteProgram(overlay);
  platform::GlesRenderer second(sprites);
  EXPECT_TRUE(second.ok());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

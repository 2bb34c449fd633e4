#pragma once
// An OpenGL ES 3 context without a window, for screenshots: EGL on Mesa's surfaceless platform
// (no display server needed), else the default display with a pbuffer. Renders into a
// framebuffer object of the requested size, bound while the context lives.
#include <string>

namespace platform {

class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // False with `error` set when no ES 3 context can be made.
  bool Create(int width, int height, std::string& error);
  // The GL renderer's name, for logs.
  std::string rendererName() const;

 private:
  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
  void* surface_ = nullptr;  // EGLSurface (pbuffer) or null
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace platform

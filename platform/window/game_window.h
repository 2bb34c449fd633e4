#pragma once
// The desktop window: GLFW with an OpenGL ES 3.0 context made through EGL, portrait by default,
// resizable, vsync. The left mouse button is finger 0 (press, hold, move, release), positions in
// framebuffer pixels from the bottom left as the engine's touches are. Escape closes the window.
// GLFW 3.3 reports no touch-screen events; on such systems the pointer emulation of the mouse
// drives finger 0 the same way.
#include <string>
#include <vector>

#include "engine/input/input.h"

struct GLFWwindow;

namespace platform {

class GameWindow {
 public:
  GameWindow() = default;
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // False with `error` set when there is no display or no ES 3 context.
  bool Open(int width, int height, const char* title, std::string& error);
  bool shouldClose() const;
  void RequestClose();
  // Reads the window system's events into the pending touches and key presses.
  void Poll();
  void Swap();

  int framebufferWidth() const { return fbWidth_; }
  int framebufferHeight() const { return fbHeight_; }
  bool focused() const { return focused_; }
  // Touch events since the last call, for engine::InputSystem::Feed.
  std::vector<engine::RawTouchEvent>& pendingTouches() { return touches_; }
  // True once per F1 press.
  bool TakeOverlayToggle();
  GLFWwindow* handle() const { return window_; }

 private:
  static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
  static void OnCursor(GLFWwindow* w, double x, double y);
  static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void OnFocus(GLFWwindow* w, int focused);
  static void OnFramebufferSize(GLFWwindow* w, int width, int height);
  engine::Vector2 ToPixels(double x, double y) const;

  GLFWwindow* window_ = nullptr;
  bool initialised_ = false;
  int fbWidth_ = 0, fbHeight_ = 0;
  bool focused_ = true;
  bool fingerDown_ = false;
  bool overlayToggle_ = false;
  std::vector<engine::RawTouchEvent> touches_;
};

}  // namespace platform

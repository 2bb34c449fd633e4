#include "platform/window/game_window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace platform {

GameWindow::~GameWindow() {
  if (window_) glfwDestroyWindow(window_);
  if (initialised_) glfwTerminate();
}

bool GameWindow::Open(int width, int height, const char* title, std::string& error) {
  if (!glfwInit()) {
    error = "no display to open a window on";
    return false;
  }
  initialised_ = true;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  window_ = glfwCreateWindow(width, height, title, nullptr, nullptr);
  if (!window_) {
    error = "cannot create a window with an OpenGL ES 3 context";
    return false;
  }
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(1);
  glfwSetWindowUserPointer(window_, this);
  glfwSetMouseButtonCallback(window_, OnMouseButton);
  glfwSetCursorPosCallback(window_, OnCursor);
  glfwSetKeyCallback(window_, OnKey);
  glfwSetWindowFocusCallback(window_, OnFocus);
  glfwSetFramebufferSizeCallback(window_, OnFramebufferSize);
  glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
  touches_.reserve(64);
  return true;
}

bool GameWindow::shouldClose() const { return !window_ || glfwWindowShouldClose(window_); }
void GameWindow::RequestClose() {
  if (window_) glfwSetWindowShouldClose(window_, GLFW_TRUE);
}
void GameWindow::Poll() { glfwPollEvents(); }
void GameWindow::Swap() { glfwSwapBuffers(window_); }

bool GameWindow::TakeOverlayToggle() {
  bool t = overlayToggle_;
  overlayToggle_ = false;
  return t;
}

engine::Vector2 GameWindow::ToPixels(double x, double y) const {
  int ww = 1, wh = 1;
  glfwGetWindowSize(window_, &ww, &wh);
  const double sx = ww > 0 ? static_cast<double>(fbWidth_) / ww : 1.0;
  const double sy = wh > 0 ? static_cast<double>(fbHeight_) / wh : 1.0;
  return {static_cast<float>(x * sx), static_cast<float>(fbHeight_ - y * sy)};
}

void GameWindow::OnMouseButton(GLFWwindow* w, int button, int action, int /*mods*/) {
  auto* self = static_cast<GameWindow*>(glfwGetWindowUserPointer(w));
  if (!self || button != GLFW_MOUSE_BUTTON_LEFT) return;
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
  const engine::Vector2 p = self->ToPixels(x, y);
  if (action == GLFW_PRESS && !self->fingerDown_) {
    self->fingerDown_ = true;
    self->touches_.push_back({engine::RawTouchKind::Down, 0, p});
  } else if (action == GLFW_RELEASE && self->fingerDown_) {
    self->fingerDown_ = false;
    self->touches_.push_back({engine::RawTouchKind::Up, 0, p});
  }
}

void GameWindow::OnCursor(GLFWwindow* w, double x, double y) {
  auto* self = static_cast<GameWindow*>(glfwGetWindowUserPointer(w));
  if (self && self->fingerDown_) self->touches_.push_back({engine::RawTouchKind::Move, 0, self->ToPixels(x, y)});
}

void GameWindow::OnKey(GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
  auto* self = static_cast<GameWindow*>(glfwGetWindowUserPointer(w));
  if (!self || action != GLFW_PRESS) return;
  if (key == GLFW_KEY_ESCAPE) glfwSetWindowShouldClose(w, GLFW_TRUE);
  if (key == GLFW_KEY_F1) self->overlayToggle_ = true;
}

void GameWindow::OnFocus(GLFWwindow* w, int focused) {
  auto* self = static_cast<GameWindow*>(glfwGetWindowUserPointer(w));
  if (!self) return;
  self->focused_ = focused == GLFW_TRUE;
  // A finger held when the window loses focus would never see its release.
  if (!self->focused_ && self->fingerDown_) {
    self->fingerDown_ = false;
    self->touches_.push_back({engine::RawTouchKind::Cancel, 0, {}});
  }
}

void GameWindow::OnFramebufferSize(GLFWwindow* w, int width, int height) {
  auto* self = static_cast<GameWindow*>(glfwGetWindowUserPointer(w));
  if (!self) return;
  self->fbWidth_ = width;
  self->fbHeight_ = height;
}

}  // namespace platform

#pragma once
// The developer overlay of the desktop build (Dear ImGui), toggled with F1: the frame time
// graph and the renderer's figures, the scene tree with each object's components, and toggles
// that draw colliders and trigger volumes. Draws after the game's frame with its own GL objects
// and restores the state it changes.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/render/gl_program.h"

struct ImDrawData;

namespace platform {

class GameWindow;
class GlesRenderer;

class DevOverlay {
 public:
  explicit DevOverlay(GameWindow& window);
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  void Toggle() { visible_ = !visible_; }
  bool visible() const { return visible_; }
  // True while the pointer is over an overlay window: the game does not see that press.
  bool WantsPointer() const;
  void Draw(engine::Engine& engine, GlesRenderer& renderer, float dt);
  // A section the front end adds (the game's own state); drawn under its header while the
  // overlay shows. It may fill the renderer's debug lines.
  using Panel = std::function<void(GlesRenderer& renderer)>;
  void AddPanel(std::string title, Panel panel) { panels_.push_back({std::move(title), std::move(panel)}); }

 private:
  bool MakeGpuObjects();
  void DrawTree(engine::Transform& t);
  void Submit(ImDrawData* data);

  struct NamedPanel {
    std::string title;
    Panel draw;
  };
  std::vector<NamedPanel> panels_;
  GameWindow& window_;
  bool visible_ = false;
  bool backend_ = false;   // imgui's GLFW side is up
  bool gpuTried_ = false;  // MakeGpuObjects ran
  bool ready_ = false;     // ... and made everything
  std::array<float, 240> frameMs_{};  // ring of the last frames' times
  int next_ = 0;
  unsigned program_ = 0, fontTex_ = 0;
  GlVertexArray arrays_;
  int projLoc_ = -1;
};

}  // namespace platform

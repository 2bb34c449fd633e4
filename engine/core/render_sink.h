#pragma once
// The seam between the engine and a front end's renderer. The engine hands the sink the scene once
// per frame, after LateUpdate; a sink only reads it, so a null sink changes nothing a headless run
// sees. Back ends live in platform/.
namespace engine {

class Scene;

class RenderSink {
 public:
  virtual ~RenderSink() = default;
  // Called on the game thread at the end of every Engine::Tick.
  virtual void RenderFrame(Scene& scene) = 0;
};

}  // namespace engine

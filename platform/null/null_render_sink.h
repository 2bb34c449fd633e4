#pragma once
// The renderer of headless runs: takes the frame and draws nothing. It counts the frames it was
// handed, so a test can see that every Tick reached the renderer.
#include "engine/core/render_sink.h"

namespace platform {

class NullRenderSink final : public engine::RenderSink {
 public:
  void RenderFrame(engine::Scene& scene) override;
  long frames() const { return frames_; }

 private:
  long frames_ = 0;
};

}  // namespace platform

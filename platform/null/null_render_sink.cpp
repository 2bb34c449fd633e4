#include "platform/null/null_render_sink.h"

namespace platform {

void NullRenderSink::RenderFrame(engine::Scene& /*scene*/) { ++frames_; }

}  // namespace platform

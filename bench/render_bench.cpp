// The renderer on Level1 mid-race at 540 × 960, offscreen through EGL (Mesa's llvmpipe where no
// GPU is present). "build" is the CPU side alone (reading the scene into draw lists); "frame"
// adds the GL calls and waits for the rasteriser (glFinish), so it is the whole frame's cost.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>
#include <string>

#include "app/options.h"
#include "app/startup.h"
#include "app/touch_plan.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "platform/render/gles_renderer.h"
#include "platform/window/offscreen_context.h"
#include "sdk/services.h"

namespace {

struct Level1InPlay {
  platform::OffscreenContext context;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<platform::GlesRenderer> renderer;
  bool ok = false;

  Level1InPlay() {
    std::string error;
    if (!context.Create(540, 960, error)) return;
    engine = std::make_unique<engine::Engine>(app::DesktopEngineDef());
    app::Options options;
    options.dataDir = "/tmp/ld-render-bench";
    app::ConfigureProcess(options);
    engine::PlayerPrefs::SetInt("NowLevel", 1);
    app::StartFrontEnd(*engine, 1080, 1920);
    std::string why;
    auto plan = app::ParseTouchPlan("start,wait:4,drag:8", why);
    app::TouchBot bot(std::move(*plan), 1.0 / 60.0);
    while (bot.BeforeFrame()) app::RunFrame(*engine, 1.0f / 60.0f);
    renderer = std::make_unique<platform::GlesRenderer>(engine::Application::assetsPath() + "/Sprites");
    renderer->SetTargetSize(540, 960);
    ok = renderer->ok();
  }
  ~Level1InPlay() {
    renderer.reset();
    if (!engine) return;  // no context, so nothing was built
    engine->ResetScene();  // before the SDKs it reaches
    sdk::Services::Shutdown();
    engine.reset();
  }
};

void BM_RenderLevel1Frame(benchmark::State& state) {
  Level1InPlay scene;
  if (!scene.ok) {
    state.SkipWithError("no OpenGL ES 3 context");
    return;
  }
  for (auto _ : state) {
    scene.renderer->RenderFrame(scene.engine->scene());
    glFinish();
  }
  state.counters["draw_calls"] = scene.renderer->stats().drawCalls;
  state.counters["cpu_ms"] = scene.renderer->stats().cpuMs;
}
BENCHMARK(BM_RenderLevel1Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

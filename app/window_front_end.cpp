#include "app/window_front_end.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dev_panels.h"
#include "app/startup.h"
#include "app/touch_plan.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "platform/render/gles_renderer.h"
#include "platform/window/dev_overlay.h"
#include "platform/window/game_window.h"
#include "sdk/services.h"

namespace app {

int RunWindow(const Options& options, std::ostream& out) {
  platform::GameWindow window;
  std::string error;
  if (!window.Open(options.width, options.height, "Lockdown Dash", error)) {
    std::cerr << "lockdown: " << error << "\n";
    return -1;
  }
  // The renderer is the engine's sink: it reads every frame at the end of the tick. It needs the
  // window's context, so it is made after the window and before the engine.
  auto renderer = std::make_shared<platform::GlesRenderer>(engine::Application::DefaultAssetsPath() + "/Sprites");
  // One engine for the whole run: the SDKs and prefs are its own, so they end before it goes.
  engine::EngineDef def = DesktopEngineDef();
  def.renderSink = renderer;
  engine::Engine engine(std::move(def));
  ConfigureProcess(options);
  engine::PlayerPrefs::Load();
  if (options.level) engine::PlayerPrefs::SetInt("NowLevel", *options.level);

  using Clock = std::chrono::steady_clock;
  std::vector<float> frameMs;  // every frame's wall time, for the summary
  frameMs.reserve(1 << 16);
  double renderMs = 0, tickMs = 0, swapMs = 0;
  long drawCalls = 0, frames = 0;
  {
    engine::Random::InitState(options.seed);
    StartFrontEnd(engine, window.framebufferWidth(), window.framebufferHeight());
    platform::DevOverlay overlay(window);
    AddGamePanels(overlay);
    if (options.devOverlay) overlay.Toggle();
    // A touch plan plays itself in the window too (for demonstrations and frame measurements).
    std::optional<TouchBot> bot;
    if (!options.touchPlan.empty()) {
      std::string why;
      if (auto plan = ParseTouchPlan(options.touchPlan, why)) bot.emplace(std::move(*plan), 1.0 / 60.0);
    }
    int fbW = 0, fbH = 0;
    auto last = Clock::now();
    const auto begin = last;
    while (!window.shouldClose()) {
      window.Poll();
      if (window.TakeOverlayToggle()) overlay.Toggle();
      if (window.framebufferWidth() != fbW || window.framebufferHeight() != fbH) {
        fbW = window.framebufferWidth();
        fbH = window.framebufferHeight();
        if (fbW > 0 && fbH > 0) {
          renderer->SetTargetSize(fbW, fbH);
          engine::UI::SetScreenSize(fbW, fbH);
        }
      }
      const auto now = Clock::now();
      // A stall (a dragged window, a breakpoint) must not fast-forward the game.
      const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
      last = now;
      auto& touches = window.pendingTouches();
      if (window.focused()) {
        for (const engine::RawTouchEvent& e : touches)
          if (!overlay.WantsPointer()) engine::Input::Sys().Feed(e);
        if (bot) bot->BeforeFrame();
        const auto tickStart = Clock::now();
        RunFrame(engine, dt);
        if (frames > 0) tickMs += std::chrono::duration<double, std::milli>(Clock::now() - tickStart).count();
      } else {
        // Unfocused: the game waits; a cancelled finger still reaches it on the next tick.
        for (const engine::RawTouchEvent& e : touches)
          if (e.kind == engine::RawTouchKind::Cancel) engine::Input::Sys().Feed(e);
      }
      touches.clear();
      if (fbW > 0 && fbH > 0) {
        // The tick drew the frame; a waiting game keeps its last picture on the screen.
        if (!window.focused()) renderer->RenderFrame(engine.scene());
        overlay.Draw(engine, *renderer, dt);
      }
      const auto swapStart = Clock::now();
      window.Swap();
      if (frames > 0) swapMs += std::chrono::duration<double, std::milli>(Clock::now() - swapStart).count();
      if (frames > 0) {
        frameMs.push_back(dt * 1000.0f);
        renderMs += renderer->stats().cpuMs;
        drawCalls += renderer->stats().drawCalls;
      }
      ++frames;
      if (options.secondsGiven && std::chrono::duration<double>(Clock::now() - begin).count() >= options.seconds) break;
    }
  }
  // The scene goes before the SDKs, so that nothing it tears down reaches SDKs already shut down.
  engine.ResetScene();
  sdk::Services::Shutdown();

  nlohmann::json summary;
  summary["frames"] = frames;
  if (!frameMs.empty()) {
    const auto n = static_cast<double>(frameMs.size());
    double sum = 0;
    for (float f : frameMs) sum += f;
    std::vector<float> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    summary["frame_ms_mean"] = sum / n;
    summary["frame_ms_p95"] = sorted[static_cast<std::size_t>(0.95 * (n - 1))];
    summary["render_cpu_ms_mean"] = renderMs / n;
    summary["tick_ms_mean"] = tickMs / n;
    summary["swap_ms_mean"] = swapMs / n;  // waiting for the rasteriser and the display
    summary["draw_calls_mean"] = static_cast<double>(drawCalls) / n;
  }
  out << summary.dump() << std::endl;
  return 0;
}

}  // namespace app

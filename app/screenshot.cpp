#include "app/screenshot.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>

#include "app/headless.h"
#include "app/run_events.h"
#include "engine/core/application.h"
#include "engine/ui/ui_system.h"
#include "platform/render/gles_renderer.h"
#include "platform/window/offscreen_context.h"

namespace app {
namespace {

// The renderer as the run engine's sink, drawing only the frame the picture is taken of: a run
// can be minutes of frames, and a sink only reads the scene, so the frames it skips change nothing.
class PictureSink final : public engine::RenderSink {
 public:
  explicit PictureSink(std::unique_ptr<platform::GlesRenderer> renderer) : renderer_(std::move(renderer)) {}
  void RenderFrame(engine::Scene&) override {}
  // Draws the scene as it stands and reads the picture back.
  void Take(engine::Scene& scene, std::vector<std::uint8_t>& rgba) {
    renderer_->RenderFrame(scene);
    renderer_->ReadPixels(rgba);
  }
  platform::GlesRenderer& renderer() { return *renderer_; }

 private:
  std::unique_ptr<platform::GlesRenderer> renderer_;
};

}  // namespace

int RunScreenshot(const Options& options, std::ostream& out) {
  platform::OffscreenContext context;
  std::string error;
  if (!context.Create(options.width, options.height, error)) {
    std::cerr << "lockdown: --screenshot: " << error << "\n";
    return 1;
  }
  constexpr long kSettleFrames = 90;  // 1.5 s for the panel that the event opened to come in
  // The run itself does not stop at the event: the picture waits for the panel it opens.
  const std::string until = options.until;
  Options run = options;
  run.until.clear();
  if (!until.empty()) {
    // Play on after the plan until the event, for at most ten simulated minutes.
    run.seconds = std::max(run.seconds, 600.0);
    run.secondsGiven = true;
  }
  auto sink = std::make_shared<PictureSink>(
      std::make_unique<platform::GlesRenderer>(engine::Application::DefaultAssetsPath() + "/Sprites"));
  platform::GlesRenderer* renderer = &sink->renderer();
  renderer->SetTargetSize(options.width, options.height);
  std::optional<long> eventFrame;
  std::vector<std::uint8_t> pixels;
  HeadlessHooks hooks;
  hooks.renderSink = sink;
  RunStart start;
  hooks.started = [&](engine::Engine&) {
    start = RunStart::Now();
    // The layout keeps the headless runner's 1080 × 1920 screen (touch plans aim at it) when the
    // picture is portrait 9:16; other shapes lay the widgets out for the picture itself.
    if (options.width * 16 != options.height * 9) engine::UI::SetScreenSize(options.width, options.height);
  };
  hooks.afterFrame = [&](long frame) {
    if (until.empty()) return true;
    if (!eventFrame && RunEventHappened(until, start)) eventFrame = frame;
    return !eventFrame || frame - *eventFrame < kSettleFrames;
  };
  hooks.finished = [&](engine::Engine& engine) { sink->Take(engine.scene(), pixels); };
  RunHeadless(run, out, &hooks);

  bool ok = renderer->ok() && !pixels.empty();
  if (ok) {
    // Opaque RGB: the clear colour's alpha means nothing to a viewer.
    std::vector<std::uint8_t> rgb(pixels.size() / 4 * 3);
    for (std::size_t i = 0, j = 0; i + 3 < pixels.size(); i += 4, j += 3) {
      rgb[j] = pixels[i];
      rgb[j + 1] = pixels[i + 1];
      rgb[j + 2] = pixels[i + 2];
    }
    ok = stbi_write_png(options.screenshot.c_str(), options.width, options.height, 3, rgb.data(), options.width * 3) != 0;
    if (!ok) std::cerr << "lockdown: cannot write " << options.screenshot << "\n";
  }
  nlohmann::json line;
  line["screenshot"] = options.screenshot;
  line["written"] = ok;
  line["width"] = options.width;
  line["height"] = options.height;
  line["renderer"] = context.rendererName();
  line["draw_calls"] = renderer->stats().drawCalls;
  line["render_cpu_ms"] = renderer->stats().cpuMs;
  if (!until.empty()) {
    line["until"] = until;
    line["event_seen"] = eventFrame.has_value();
    if (!eventFrame) std::cerr << "lockdown: the run ended before '" << until << "'; the picture shows its last frame\n";
  }
  out << line.dump() << std::endl;
  return ok && (until.empty() || eventFrame) ? 0 : 1;
}

}  // namespace app

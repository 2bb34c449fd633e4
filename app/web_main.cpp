// The web front end: the game on the browser's animation frames, touches and the canvas size
// from the page (web/), prefs and analytics in local storage, paused while the page is hidden.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame_clock.h"
#include "app/options.h"
#include "app/startup.h"
#include "app/state_hash.h"
#include "app/touch_plan.h"
#include "app/trace.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/GameTypes.h"
#include "platform/web/analytics_log.h"
#include "platform/web/browser_storage.h"
#include "platform/web/console.h"
#include "platform/render/gles_renderer.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_storage.h"
#include "sdk/services.h"
#include "sdk/settings.h"

namespace {

constexpr const char* kDataDir = "/data";      // the engine's files; local storage keeps them
constexpr const char* kAssetsDir = "/assets";  // packed into lockdown.data

// The engine's renderer: each frame into the page's canvas, at the canvas's size. A test that
// steps frames turns the drawing off and draws on request.
class CanvasSink final : public engine::RenderSink {
 public:
  void RenderFrame(engine::Scene& scene) override {
    if (drawing) Draw(scene);
  }
  void Draw(engine::Scene& scene) {
    if (!renderer) return;
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    renderer->SetTargetSize(w > 0 ? w : 1, h > 0 ? h : 1);
    renderer->RenderFrame(scene);
  }

  std::unique_ptr<platform::GlesRenderer> renderer;  // null without a WebGL2 context
  bool drawing = true;
};

std::shared_ptr<CanvasSink> CreateCanvasSink() {
  auto sink = std::make_shared<CanvasSink>();
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = false;
  attrs.antialias = true;
  attrs.depth = true;
  attrs.stencil = false;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context("#canvas", &attrs);
  if (gl <= 0) {
    engine::Debug::LogError("web: no WebGL2 context; the game runs without a picture");
    return sink;
  }
  emscripten_webgl_make_context_current(gl);
  sink->renderer = std::make_unique<platform::GlesRenderer>(std::string(kAssetsDir) + "/Sprites");
  return sink;
}

// Everything the page's calls reach; the page holds it as an opaque handle (Module.ldApp).
struct WebApp {
  platform::BrowserStorage entries{"lockdown-dash/"};
  platform::AnalyticsLog analytics{entries};
  app::FrameClock clock;
  std::shared_ptr<CanvasSink> sink = CreateCanvasSink();
  engine::Engine engine{Def()};
  bool firstFrameDone = false;
  // Set by the test hook's first step: from then on only the hook advances the game, by fixed
  // frames, so a browser test plays the same frames however fast the machine is.
  bool stepped = false;
  std::string reply;  // the last text handed to the page; valid until the next call

  engine::EngineDef Def() {
    engine::EngineDef def;
    def.storage = std::make_shared<platform::WebStorage>(entries, kDataDir);
    def.clock = std::make_shared<platform::WebClock>();
    def.renderSink = sink;
    def.assetsPath = kAssetsDir;
    def.persistentDataPath = kDataDir;
    return def;
  }
};

platform::ConsoleLevel ConsoleLevelOf(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Warning: return platform::ConsoleLevel::Warning;
    case engine::LogLevel::Error: return platform::ConsoleLevel::Error;
    default: return platform::ConsoleLevel::Info;
  }
}

// The page passes its query options (seed, level, ad simulation) as arguments; anything the
// option parser refuses is reported and the defaults play.
app::Options PageOptions(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.options) {
    engine::Debug::LogWarning("web: ignoring the page options (" + parsed.error + ")");
    return {};
  }
  app::Options o = *parsed.options;
  o.dataDir = kDataDir;  // never from the page
  return o;
}

void Configure(WebApp& a, const app::Options& options) {
  engine::PlayerPrefs::SetStorePath(std::string(kDataDir) + "/prefs.json");
  engine::PlayerPrefs::Load();
  if (options.level) engine::PlayerPrefs::SetInt("NowLevel", *options.level);
  RegisterAllTypes();

  sdk::Settings settings = sdk::Settings::Load(kDataDir);
  for (const auto& [key, value] : options.simulation) sdk::SetSimulationValue(settings.simulation, key, value);
  settings.simulation.seed = options.seed;
  sdk::LocalAnalytics::Options analytics;
  analytics.dataDir = kDataDir;
  analytics.writeFile = false;
  analytics.platform = "web";
  analytics.onLine = [&log = a.analytics](const std::string& line) { log.Append(line); };
  sdk::Services::InstallLocal(settings, std::move(analytics));
}

void Frame(void* arg) {
  WebApp& a = *static_cast<WebApp*>(arg);
  double dt = a.clock.Advance(emscripten_get_now());
  if (a.clock.paused() || a.stepped) return;
  app::RunFrame(a.engine, static_cast<float>(dt));
  if (!a.firstFrameDone) {
    a.firstFrameDone = true;
    // The first frame that takes touches: the page drops its loading screen and marks the time.
    EM_ASM({ if (Module.ldFirstFrame) Module.ldFirstFrame(); });
  }
}

WebApp& App(void* handle) { return *static_cast<WebApp*>(handle); }

// Pre-order over active objects, as a tap would find them.
engine::GameObject* FindActive(engine::Transform& t, const std::string& name) {
  engine::GameObject& go = t.gameObject();
  if (!go.activeSelf()) return nullptr;
  if (go.name() == name && go.GetComponent<engine::RectTransform>()) return &go;
  for (engine::Transform* child : t.children())
    if (engine::GameObject* found = FindActive(*child, name)) return found;
  return nullptr;
}

}  // namespace

extern "C" {

// kind: 0 down, 1 move, 2 up, 3 cancel. Positions are canvas pixels, origin at the bottom left.
EMSCRIPTEN_KEEPALIVE void ld_touch(void* handle, int kind, int finger, float x, float y) {
  engine::Engine& e = App(handle).engine;
  engine::RawTouchKind kinds[] = {engine::RawTouchKind::Down, engine::RawTouchKind::Move, engine::RawTouchKind::Up,
                                  engine::RawTouchKind::Cancel};
  if (kind < 0 || kind > 3 || finger < 0) return;
  e.Get<engine::InputSystem>().Feed({kinds[kind], finger, {x, y}});
}

EMSCRIPTEN_KEEPALIVE void ld_resize(void* handle, int width, int height) {
  if (width <= 0 || height <= 0) return;
  App(handle).engine.Get<engine::UiSystem>().SetScreenSize(width, height);
}

// Hidden: the frame loop and the game's time stop; shown: they go on from where they were.
EMSCRIPTEN_KEEPALIVE void ld_page_visible(void* handle, int visible) {
  WebApp& a = App(handle);
  if (visible) {
    if (!a.clock.paused()) return;
    a.clock.Resume();
    emscripten_resume_main_loop();
  } else {
    a.clock.Pause();
    emscripten_pause_main_loop();
  }
}

// Test hook: plays `frames` fixed frames of the headless runner's length at once, with the
// touches the page has fed so far. The browser's own frames stop advancing (and drawing) the
// game from the first call on; ld_test_draw draws the scene as it stands.
EMSCRIPTEN_KEEPALIVE void ld_test_step(void* handle, int frames) {
  constexpr int kMaxFramesPerCall = 60 * 60 * 10;
  WebApp& a = App(handle);
  a.stepped = true;
  a.sink->drawing = false;
  if (frames <= 0) return;
  for (int i = 0; i < std::min(frames, kMaxFramesPerCall); ++i)
    app::RunFrame(a.engine, static_cast<float>(app::kPlanFrameSeconds));
}

EMSCRIPTEN_KEEPALIVE void ld_test_draw(void* handle) {
  WebApp& a = App(handle);
  a.sink->Draw(a.engine.scene());
}

// Test hook: the observable state (phase, screens, runners with their positions, the game state
// hash) as JSON.
EMSCRIPTEN_KEEPALIVE const char* ld_test_state(void* handle) {
  WebApp& a = App(handle);
  nlohmann::json j;
  j["frame"] = a.engine.time().frameCount;
  j["time"] = a.engine.time().time;
  j["paused"] = a.clock.paused();
  j["screen"] = {a.engine.Get<engine::UiSystem>().screenSize().x, a.engine.Get<engine::UiSystem>().screenSize().y};
  nlohmann::json state = nlohmann::json::object();
  for (auto& [k, v] : app::Trace::Snapshot()) state[k] = v;
  j["state"] = state;
  j["runners"] = app::Trace::RunnerSummary();
  j["hash"] = app::HashText(app::GameStateHash());
  a.reply = j.dump();
  return a.reply.c_str();
}

// Test hook: the screen rectangle [x, y, w, h] (canvas pixels, origin bottom left) of the first
// active widget of that name, or null.
EMSCRIPTEN_KEEPALIVE const char* ld_widget_rect(void* handle, const char* name) {
  WebApp& a = App(handle);
  nlohmann::json j = nullptr;
  const std::string wanted = name ? name : "";
  for (engine::Transform* root : a.engine.scene().Roots()) {
    engine::GameObject* go = FindActive(*root, wanted);
    if (!go) continue;
    engine::Rect r = go->GetComponent<engine::RectTransform>()->screenRect();
    j = {r.x, r.y, r.width, r.height};
    break;
  }
  a.reply = j.dump();
  return a.reply.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  // First, so that what the storage says while the app is made reaches the console.
  engine::Debug::Sink().SetListener(
      [](const engine::LogEntry& e) { platform::ConsoleWrite(ConsoleLevelOf(e.level), e.text); });
  app::Options options = PageOptions(argc, argv);
  // Lives as long as the page: the browser's frame loop and the page's calls keep using it.
  auto* a = new WebApp();
  Configure(*a, options);
  engine::Random::InitState(options.seed);
  int w = 1080, h = 1920;
  emscripten_get_canvas_element_size("#canvas", &w, &h);
  app::StartFrontEnd(a->engine, w > 0 ? w : 1080, h > 0 ? h : 1920);
  EM_ASM({ Module.ldApp = $0; }, a);
  emscripten_set_main_loop_arg(Frame, a, 0, 0);
  return 0;
}

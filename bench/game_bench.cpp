// The game as it plays: the game scene built from assets/, one level at a time.
//
// BM_Frame/level:N      one whole frame of level N in play (fixed steps, updates, tweens,
//                       animators, late updates, every guard's view sector looking, and its
//                       view mesh made as a renderer reading it after the frame makes it): the
//                       mean over two seconds of play after the start press, the main runner
//                       dragged along its route.
// BM_EngineFrame        the same on Level1 with every view sector switched off: what a frame
//                       costs before any guard looks.
// BM_InitLevel/level:N  the game entrance building level N over the previous one.
//
// Each repetition replays the same seeded stretch of play, so the figures (and their
// instruction counts under make bench-instr) repeat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/startup.h"
#include "app/touch_plan.h"
#include "bench/suite.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/core.h"
#include "engine/core/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/GameEntrance.h"
#include "game/guards/SectorView.h"
#include "sdk/services.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevels = 4;
constexpr int kWarmFrames = 90;    // start press, camera move, touch hint, the first steps
constexpr int kTimedFrames = 120;  // the measured stretch

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class Game {
 public:
  Game() {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / ("ld-bench-game-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    app::Options options;
    options.dataDir = dir_.string();
    engine_ = std::make_unique<engine::Engine>(app::DesktopEngineDef());
    app::ConfigureProcess(options);
    engine::Debug::Sink().SetEcho(false);
    engine::Random::InitState(1);
    app::StartFrontEnd(*engine_, 1080, 1920);
    engine_->Tick(kFrame);
  }
  ~Game() {
    engine_->ResetScene();
    sdk::Services::Shutdown();
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  GameEntrance& Entrance() {
    engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
    GameEntrance* g = gc ? gc->GetComponent<GameEntrance>().Get() : nullptr;
    if (!g) Fail("the game scene has no GameEntrance");
    return *g;
  }

  // Builds `level` over whatever is up, as a retry or a next level does; the seconds it took.
  double Load(int level) {
    double seconds = Build(level);
    Flush();
    return seconds;
  }
  // InitLevel alone; the old level stays until Flush, as it would until the end of the frame.
  double Build(int level) {
    engine::PlayerPrefs::SetInt("NowLevel", level);
    GameEntrance& g = Entrance();
    auto t0 = Clock::now();
    g.InitLevel();
    return Seconds(Clock::now() - t0);
  }
  void Flush() { engine_->scene().FlushDestroys(); }

  // Starts `level` afresh from the same random state and plays into the race; `drawn`: the
  // looking sectors' meshes are read after every frame, as a renderer reads them.
  void StartPlay(int level, bool guardsLook, bool drawn = true) {
    engine::Random::InitState(7);
    Load(level);
    std::string why;
    bot_ = std::make_unique<app::TouchBot>(*app::ParseTouchPlan("start,wait:0.5,drag:600", why), kFrame);
    drawn_.clear();
    for (int i = 0; i < kWarmFrames; ++i) Frame();
    if (Entrance().m_kGameStatue != GameStatueType::PLAY) Fail("level " + std::to_string(level) + " is not in play");
    if (!guardsLook)
      for (SectorView* s : Sectors()) s->SetEnabled(false);
    else if (drawn)
      for (SectorView* s : Sectors()) drawn_.emplace_back(s);
  }

  void Frame() {
    bot_->BeforeFrame();
    app::RunFrame(*engine_, kFrame);
    // The view meshes a renderer would draw, read as it would read them.
    for (const engine::Ref<SectorView>& ref : drawn_) {
      const SectorView* s = ref.Get();
      if (!s || !s->isActiveAndEnabled() || !s->ViewMesh()) continue;
      const engine::MeshRenderer* r = s->m_kNowMeshRender.Get();
      if (r && r->gameObject().activeInHierarchy()) bench::Keep(s->ViewMesh()->version());
    }
  }

  // Seconds of the measured stretch, per frame.
  double TimedStretch() {
    auto t0 = Clock::now();
    for (int i = 0; i < kTimedFrames; ++i) Frame();
    return Seconds(Clock::now() - t0) / kTimedFrames;
  }

  std::vector<SectorView*> Sectors() {
    std::vector<SectorView*> out;
    for (engine::Transform* root : engine_->scene().Roots())
      for (const auto& s : root->gameObject().GetComponentsInChildren<SectorView>(true)) out.push_back(s.Get());
    return out;
  }

  [[noreturn]] static void Fail(const std::string& why) {
    std::fprintf(stderr, "game bench: %s\n", why.c_str());
    std::abort();
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<app::TouchBot> bot_;
  std::vector<engine::Ref<SectorView>> drawn_;  // sectors whose meshes each frame reads
};

}  // namespace

int main(int argc, char** argv) {
  bench::Suite suite(argc, argv);
  Game game;

  std::string levels;
  for (int level = 0; level < kLevels; ++level) {
    const std::string name = "BM_Frame/level:" + std::to_string(level);
    suite
        .Add(name,
             [&game, level](benchmark::State& state) {
               for (auto _ : state) {
                 state.PauseTiming();
                 game.StartPlay(level, true);
                 state.ResumeTiming();
                 state.SetIterationTime(game.TimedStretch());
               }
               state.counters["sectors"] = static_cast<double>(game.Sectors().size());
             })
        ->UseManualTime()
        ->Iterations(3)
        ->Repetitions(5)
        ->Unit(benchmark::kMicrosecond);
    levels += (levels.empty() ? "" : "|") + name;
    suite.Budget("whole frame, level " + std::to_string(level) + ", guards looking", name, 40, "us");

    const std::string init = "BM_InitLevel/level:" + std::to_string(level);
    suite
        .Add(init,
             [&game, level](benchmark::State& state) {
               for (auto _ : state) state.SetIterationTime(game.Load(level));
             })
        ->UseManualTime()
        ->Iterations(5)
        ->Repetitions(5)
        ->Unit(benchmark::kMicrosecond);
    suite.Budget("InitLevel, level " + std::to_string(level), init, 1000, "us");

    suite.Counted(
        "frame, level " + std::to_string(level) + ", guards looking", "frame", kTimedFrames, 2, 0,
        [&game] { game.TimedStretch(); }, [&game, level] { game.StartPlay(level, true); });
  }
  suite.Budget("whole frame, heaviest level, guards looking", levels, 40, "us");
  // What headless play pays: the same frames with no renderer reading the view meshes.
  for (int level = 0; level < kLevels; ++level)
    suite.Counted(
        "frame, level " + std::to_string(level) + ", guards looking, nothing drawn", "frame", kTimedFrames, 2, 0,
        [&game] { game.TimedStretch(); }, [&game, level] { game.StartPlay(level, true, false); });

  suite
      .Add("BM_EngineFrame",
           [&game](benchmark::State& state) {
             for (auto _ : state) {
               state.PauseTiming();
               game.StartPlay(1, false);
               state.ResumeTiming();
               state.SetIterationTime(game.TimedStretch());
             }
           })
      ->UseManualTime()
      ->Iterations(3)
      ->Repetitions(5)
      ->Unit(benchmark::kMicrosecond);
  suite.Budget("engine overhead of a frame, Level1, no guard looking", "BM_EngineFrame", 4, "us");
  suite.Counted(
      "engine overhead of a frame, Level1, no guard looking", "frame", kTimedFrames, 2, 20000,
      [&game] { game.TimedStretch(); }, [&game] { game.StartPlay(1, false); });
  for (int level = 0; level < kLevels; ++level)
    suite.Counted(
        "InitLevel, level " + std::to_string(level), "build", 1, 3, 0, [&game, level] { game.Build(level); },
        [&game] {
          game.Flush();
          game.Load(1);
        });

  return suite.Run();
}

// The guards' eyes on Level1 as shipped: the game scene is built from assets/, the level's police
// guards stand on their posts, and every view sector draws its fan (casting its rays, refining
// the edges where walls cut it, rebuilding its mesh in place) and runs its catch step. The
// runners stand at the spawn, out of every fan, so each frame repeats the same work.
//
// BM_SectorsFrame: one frame of every sector's after-frame step; "rays" counts the fan rays of
// drawing and catching (edge refinement casts a few more). BM_Level1Frame: a whole engine frame
// of Level1 (start screen up) for scale.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/startup.h"
#include "engine/core/core.h"
#include "engine/core/engine.h"
#include "game/flow/GameEntrance.h"
#include "game/guards/PoliceAI.h"
#include "game/guards/SectorView.h"
#include "sdk/services.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Level1 {
  Level1() {
    namespace fs = std::filesystem;
    dir = fs::temp_directory_path() / "ld-bench-guards";
    fs::create_directories(dir);
    engine = std::make_unique<engine::Engine>(app::DesktopEngineDef());
    app::Options options;
    options.dataDir = dir.string();
    app::ConfigureProcess(options);
    engine::Debug::Sink().SetEcho(false);
    app::StartFrontEnd(*engine, 1080, 1920);
    for (int i = 0; i < 10; ++i) engine->Tick(kFrame);  // wake, start, first fans
    engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
    for (const auto& police : gc->GetComponent<GameEntrance>()->m_kPolices)
      for (const auto& sector : police->gameObject().GetComponentsInChildren<SectorView>()) sectors.push_back(sector);
    if (sectors.empty()) {
      std::fprintf(stderr, "Level1 has no guard sectors\n");
      std::abort();
    }
    for (const auto& s : sectors) rays += 2 * (s->StepCount() + 1);  // drawing and catching
  }
  ~Level1() {
    engine->ResetScene();  // before the SDKs it reaches
    sdk::Services::Shutdown();
    engine.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> engine;
  std::vector<engine::Ref<SectorView>> sectors;
  long rays = 0;
};

void BM_SectorsFrame(benchmark::State& state) {
  Level1 l;
  for (auto _ : state)
    for (const auto& s : l.sectors) s->LateUpdate();
  state.counters["sectors"] = static_cast<double>(l.sectors.size());
  state.counters["rays"] = static_cast<double>(l.rays);
  state.counters["per_ray"] =
      benchmark::Counter(static_cast<double>(l.rays), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_SectorsFrame)->Unit(benchmark::kMicrosecond);

void BM_Level1Frame(benchmark::State& state) {
  Level1 l;
  for (auto _ : state) l.engine->Tick(kFrame);
}
BENCHMARK(BM_Level1Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

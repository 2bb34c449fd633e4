// Physics queries on a level-sized scene (bench/vision_scene.h): 720 guard rays, sphere overlaps
// and physics steps over 500 static colliders and 8 moving runners.
//
// The scene's set-up checks every ray against brute force and aborts on any difference above
// 0.1 mm, so the timed numbers are for exact answers; the largest difference is a budget line
// of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/suite.h"
#include "bench/vision_scene.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;
using Level = bench::VisionScene;
constexpr int kGuards = Level::kGuards, kRaysPerFan = Level::kRaysPerFan;

// On a shared machine the fastest repetition is the one least disturbed by other work.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

Level& TheLevel() {
  static Level level;
  return level;
}

// The 720-ray figures, with the transforms synced before each query and without.
void WithAndWithoutAutoSync(benchmark::internal::Benchmark* b) {
  b->ArgName("autoSync")->Arg(1)->Arg(0)->Repetitions(5)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
}

void BM_Rays720(benchmark::State& state) {
  Level& level = TheLevel();
  Physics::SetAutoSyncTransforms(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(level.CastAll());
  Physics::SetAutoSyncTransforms(true);
  state.counters["hits"] = level.hits();
  state.SetItemsProcessed(state.iterations() * kGuards * kRaysPerFan);
}
BENCHMARK(BM_Rays720)->Apply(WithAndWithoutAutoSync);

// The same rays as the guards cast them, one fan query each.
void BM_Fans720(benchmark::State& state) {
  Level& level = TheLevel();
  Physics::SetAutoSyncTransforms(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(level.CastFans());
  Physics::SetAutoSyncTransforms(true);
  state.SetItemsProcessed(state.iterations() * kGuards * kRaysPerFan);
}
BENCHMARK(BM_Fans720)->Apply(WithAndWithoutAutoSync);

// A frame's worth: the runners moved since the last query, so the first ray pays for a sync.
void BM_Rays720AfterRunnersMoved(benchmark::State& state) {
  Level& level = TheLevel();
  float dx = 0.01f;
  for (auto _ : state) {
    level.MoveRunners(dx);
    dx = -dx;
    benchmark::DoNotOptimize(level.CastAll());
  }
}
BENCHMARK(BM_Rays720AfterRunnersMoved)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

void BM_Rays720BruteForce(benchmark::State& state) {
  Level& level = TheLevel();
  for (auto _ : state) benchmark::DoNotOptimize(level.CastAllBruteForce());
}
BENCHMARK(BM_Rays720BruteForce)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

void BM_OverlapSphere50(benchmark::State& state) {
  Level& level = TheLevel();
  int found = 0;
  for (auto _ : state) benchmark::DoNotOptimize(found = level.OverlapAll());
  state.counters["found"] = found;
}
BENCHMARK(BM_OverlapSphere50)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// One physics step with the 8 runners moved: full sync, small-tree rebuild, trigger pairs.
void BM_PhysicsStep8Bodies(benchmark::State& state) {
  Level& level = TheLevel();
  float dx = 0.05f;
  long before = level.triggerReports();
  for (auto _ : state) {
    level.MoveRunners(dx);
    dx = -dx;
    level.Step();
  }
  state.counters["reports/step"] =
      static_cast<double>(level.triggerReports() - before) / static_cast<double>(state.iterations());
  auto s = level.stats();
  state.counters["colliders"] = s.colliders;
  state.counters["staticTier"] = s.staticTier;
  state.counters["treeDepth"] = s.staticDepth;
  state.counters["staticRebuilds"] = s.staticRebuilds;
}
BENCHMARK(BM_PhysicsStep8Bodies)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

}  // namespace

int main(int argc, char** argv) {
  bench::Suite suite(argc, argv);
  Level& level = TheLevel();  // built and checked against brute force before anything runs
  // Guards cast their rays as fans; the ray-by-ray figures follow for the other queries' sake.
  suite.Budget(bench::kVisionFigure, "BM_Fans720/autoSync:1", 50, "us");
  suite.Measured("guard vision hits against brute force, largest difference", level.worstDifference() * 1000, 0.1,
                 "mm");
  suite.Counted("guard vision", "ray", level.rays(), 20, 600, [&level] { bench::Keep(level.CastFans()); });
  // A physics step first drops the fans the world keeps, so every ray walks the trees itself.
  suite.Counted(
      "guard vision, one Raycast per ray", "ray", level.rays(), 20, 0, [&level] { bench::Keep(level.CastAll()); },
      [&level] { level.Step(); });
  suite.Counted("physics step, 8 bodies moved", "step", 1, 50, 0, [&level] {
    level.MoveRunners(0.05f);
    level.Step();
    level.MoveRunners(-0.05f);
    level.Step();
  });
  return suite.Run();
}

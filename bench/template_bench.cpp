// Building a template of N objects and tearing it down again: both must grow linearly with N
// (the reported complexity), since a level or a damaged file may hold many objects.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/core.h"

namespace {

namespace fs = std::filesystem;

// A flat list of `n` children, or a tree of fan-out 4, each object with a child-free pose.
std::string Template(long n, bool tree) {
  std::string s;
  long made = 1;
  auto object = [&](auto&& self, int depth) -> void {
    s += R"({"name":"o","position":[1,2,3],"children":[)";
    const long fan = tree ? 4 : n - 1;
    for (long i = 0; i < fan && made < n && (tree ? depth < 12 : true); ++i) {
      if (i) s += ',';
      ++made;
      if (tree) self(self, depth + 1);
      else s += R"({"name":"c"})";
    }
    s += "]}";
  };
  object(object, 0);
  return s;
}

void BuildAndTearDown(benchmark::State& state, bool tree) {
  const fs::path root = fs::temp_directory_path() / ("ld-bench-templates-" + std::to_string(::getpid()));
  fs::create_directories(root / "Bench");
  std::ofstream(root / "Bench/T.json", std::ios::trunc) << Template(state.range(0), tree);
  engine::Application::SetAssetsPath(root.string());
  engine::Resources::ClearCache();
  auto prefab = engine::Resources::Load("Bench/T");
  if (!prefab) state.SkipWithError("template refused");
  for (auto _ : state) {
    engine::Engine engine;
    benchmark::DoNotOptimize(engine::Instantiate(prefab));
  }  // the engine's scene tears the tree down here, inside the timed loop
  state.SetComplexityN(state.range(0));
  fs::remove_all(root);
}

void BM_FlatTemplate(benchmark::State& state) { BuildAndTearDown(state, false); }
void BM_TreeTemplate(benchmark::State& state) { BuildAndTearDown(state, true); }

BENCHMARK(BM_FlatTemplate)->RangeMultiplier(4)->Range(1024, 16384)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeTemplate)->RangeMultiplier(4)->Range(1024, 16384)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

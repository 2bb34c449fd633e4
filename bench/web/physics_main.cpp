// The guard-vision benchmark in the web build, under node: bench/vision_scene.h's 720 rays over
// 516 colliders, checked against brute force as the scene is built, timed as bench_physics
// times them and compared with its figure of the same run. Built twice: bench_physics_simd.js
// (wasm SIMD physics, what every current browser runs), on which the 2x budget is judged, and
// bench_physics.js (the plain build of older browsers), whose ratio is information.
#include <string>

#include "bench/vision_scene.h"
#include "bench/web/harness.h"

int main(int argc, char** argv) {
  using bench::web::kBuildName;
  bench::web::Harness harness(argc, argv, kBuildName);
  if (!harness.ok()) return 2;
  bench::VisionScene scene;
  harness.Budget(std::string("guard vision hits against brute force, largest difference (wasm ") + kBuildName + ")",
                 scene.worstDifference() * 1000, 0.1, "mm");
  if (auto micros = harness.Time("BM_Fans720/autoSync:1", [&scene] { bench::web::Keep(scene.CastFans()); })) {
    harness.Compare(bench::kVisionFigure, *micros);
    if (auto native = harness.Native(bench::kVisionFigure)) {
      const char budget[] = "wasm within 2× of native on the guard-vision benchmark";
      if (bench::web::kSimdBuild) harness.Budget(budget, *micros / *native, 2, "times native");
      else
        harness.Info(std::string(budget) + ", plain build", *micros / *native, "times native",
                     "judged on the SIMD build, which every current browser gets");
    }
  }
  return harness.Finish();
}

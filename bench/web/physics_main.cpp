// The guard-vision benchmark in the web build, under node: bench/vision_scene.h's 720 rays over
// 516 colliders, checked against brute force as the scene is built, timed as bench_physics
// times them and compared with its figure of the same run.
#include "bench/vision_scene.h"
#include "bench/web/harness.h"

int main(int argc, char** argv) {
  bench::web::Harness harness(argc, argv);
  if (!harness.ok()) return 2;
  bench::VisionScene scene;
  harness.Budget("guard vision hits against brute force, largest difference (wasm)", scene.worstDifference() * 1000,
                 0.1, "mm");
  if (auto micros = harness.Time("BM_Fans720/autoSync:1", [&scene] { bench::web::Keep(scene.CastFans()); })) {
    harness.Compare(bench::kVisionFigure, *micros);
    if (auto native = harness.Native(bench::kVisionFigure))
      harness.Budget("wasm within 2× of native on the guard-vision benchmark", *micros / *native, 2, "times native");
  }
  return harness.Finish();
}

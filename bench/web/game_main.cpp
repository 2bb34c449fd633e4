// The whole-frame benchmark in the web build, under node: a frame of each level with the guards
// looking, played as bench_game plays it (bench/game_scene.h), compared with its figures of the
// same run.
#include <string>

#include "bench/game_scene.h"
#include "bench/web/harness.h"

int main(int argc, char** argv) {
  bench::web::Harness harness(argc, argv);
  if (!harness.ok()) return 2;
  bench::PlayedGame game;
  for (int level = 0; level < bench::PlayedGame::kLevels; ++level) {
    auto micros = harness.TimeManual("BM_Frame/level:" + std::to_string(level), 3, [&game, level] {
      game.StartPlay(level, true);
      return game.TimedStretch();
    });
    if (micros) harness.Compare(bench::FrameFigure(level), *micros);
  }
  return harness.Finish();
}

// The whole-frame benchmark in the web build, under node: a frame of each level with the guards
// looking, played as bench_game plays it (bench/game_scene.h), compared with its figures of the
// same run. After each level's stretch it prints the game state's hash, which the web tests
// compare between the SIMD and the plain build: the same play must give the same state.
#include <cstdio>
#include <string>

#include "app/state_hash.h"

#include "bench/game_scene.h"
#include "bench/web/harness.h"

int main(int argc, char** argv) {
  bench::web::Harness harness(argc, argv, bench::web::kBuildName);
  if (!harness.ok()) return 2;
  bench::PlayedGame game;
  for (int level = 0; level < bench::PlayedGame::kLevels; ++level) {
    const auto micros = harness.TimeManual("BM_Frame/level:" + std::to_string(level), 3, [&game, level] {
      game.StartPlay(level, true);
      return game.TimedStretch();
    });
    if (!micros) continue;
    harness.Compare(bench::FrameFigure(level), *micros);
    std::printf("wasm %s level %d state after the stretch: %s\n", bench::web::kBuildName, level,
                app::HashText(app::GameStateHash()).c_str());
  }
  return harness.Finish();
}

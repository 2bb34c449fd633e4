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
// The game and its stretch of play are bench/game_scene.h's, shared with the web benchmark.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/game_scene.h"
#include "bench/suite.h"

namespace {

using Game = bench::PlayedGame;
constexpr int kLevels = Game::kLevels, kTimedFrames = Game::kTimedFrames;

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
    suite.Budget(bench::FrameFigure(level), name, 40, "us");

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

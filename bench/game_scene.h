#pragma once
// The game as it plays, for the frame benchmarks (native and web): the game scene built from
// assets/ in an engine of its own, one level at a time, the main runner dragged along its route
// by a touch plan. Each start replays the same seeded stretch of play, so the figures (and their
// instruction counts) repeat.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/touch_plan.h"
#include "engine/core/engine.h"

class GameEntrance;
class SectorView;

namespace bench {

// The whole-frame budget's name of `level`, by which the web figure finds its native one.
inline std::string FrameFigure(int level) { return "whole frame, level " + std::to_string(level) + ", guards looking"; }

class PlayedGame {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kLevels = 4;
  static constexpr int kWarmFrames = 90;    // start press, camera move, touch hint, the first steps
  static constexpr int kTimedFrames = 120;  // the measured stretch

  PlayedGame();
  ~PlayedGame();
  PlayedGame(const PlayedGame&) = delete;
  PlayedGame& operator=(const PlayedGame&) = delete;

  GameEntrance& Entrance();
  // Builds `level` over whatever is up, as a retry or a next level does; the seconds it took.
  double Load(int level);
  // InitLevel alone; the old level stays until Flush, as it would until the end of the frame.
  double Build(int level);
  void Flush();
  // Starts `level` afresh from the same random state and plays into the race; `drawn`: the
  // looking sectors' meshes are read after every frame, as a renderer reads them.
  void StartPlay(int level, bool guardsLook, bool drawn = true);
  void Frame();
  // Seconds of the measured stretch (kTimedFrames frames), per frame.
  double TimedStretch();
  std::vector<SectorView*> Sectors();

  [[noreturn]] static void Fail(const std::string& why);

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<app::TouchBot> bot_;
  std::vector<engine::Ref<SectorView>> drawn_;  // sectors whose meshes each frame reads
  std::uint64_t meshReads_ = 0;                 // what the reads saw, so they are not dropped
};

}  // namespace bench

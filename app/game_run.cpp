/*
 * Plays a whole game in one call. PlayGame clears old data, builds an engine, sets up prefs and
 * services, then alternates driver input with fixed ticks and hashes the end state. PlayReplay
 * wraps it with a driver that feeds recorded events up to a frame limit.
 */
#include "app/game_run.h"

#include <filesystem>

#include "app/startup.h"
#include "app/touch_plan.h"
#include "app/state_hash.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/core.h"
#include "engine/core/engine.h"
#include "game/GameTypes.h"
#include "sdk/services.h"
#include "sdk/settings.h"

namespace app {

std::uint64_t PlayGame(const GameRun& run, const GameDriver& drive) {
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(run.dataDir) / "analytics.jsonl", ec);
  // Prefs and the SDKs belong to the engine: it comes first and the SDKs go before it.
  engine::Engine engine(DesktopEngineDef());
  engine::PlayerPrefs::SetStorePath(run.dataDir + "/prefs.json");
  engine::PlayerPrefs::DeleteAll();
  engine::PlayerPrefs::SetInt("NowLevel", run.level);
  RegisterAllTypes();
  // The development credentials, so that the environment cannot change a run.
  sdk::Settings settings = sdk::Settings::Development();
  settings.simulation = run.ads;
  // The line above replaces the whole simulation block, so the seed has to be set after it.
  settings.simulation.seed = run.seed;
  sdk::Services::InstallLocal(settings, run.dataDir);
  engine::Random::InitState(run.seed);
  StartFrontEnd(engine, 1080, 1920);
  FrameInput input;
  for (long f = 0;; ++f) {
    input.clear();
    if (!drive(f, input)) break;
    ApplyInput(input);
    RunFrame(engine, static_cast<float>(kPlanFrameSeconds));
  }
  // Taken while the engine and its scene still exist.
  const std::uint64_t hash = GameStateHash();
  sdk::Services::Shutdown();
  return hash;
}

std::uint64_t PlayReplay(GameRun run, const Replay& replay, long maxFrames) {
  run.seed = replay.seed;
  run.level = replay.level;
  ReplaySource source(replay);
  // The shorter length wins: 900 recorded frames with a maxFrames of 600 play frames 0 to 599.
  const long frames = replay.frames < maxFrames ? replay.frames : maxFrames;
  return PlayGame(run, [&](long f, FrameInput& input) {
    if (f >= frames) return false;
    source.BeforeFrame(f, input);
    return true;
  });
}

}  // namespace app

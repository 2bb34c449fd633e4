#pragma once
// One game played in this process as the headless runner plays it: prefs and the local SDKs in a
// data folder, a stored "NowLevel", one seed for the engine's random stream and the ad SDK, the
// shipped game scene, a fixed 1/60 s frame and, before each frame, a driver's input. The soak
// plays its levels this way and plays their recordings back the same way.
#include <cstdint>
#include <functional>
#include <string>

#include "app/frame_input.h"
#include "app/replay.h"
#include "sdk/simulation_config.h"

namespace app {

struct GameRun {
  std::uint32_t seed = 1;
  int level = 1;                // "NowLevel" stored before the game scene is built
  sdk::SimulationConfig ads;    // the ad SDK's behaviour (its seed is `seed`)
  std::string dataDir;          // emptied of prefs and analytics first
};

// Fills frame `frame`'s input; false ends the game before that frame.
using GameDriver = std::function<bool(long frame, FrameInput& input)>;

// Plays until the driver stops; returns the game state hash at the end.
std::uint64_t PlayGame(const GameRun& run, const GameDriver& drive);
// Plays a recording (its own seed and level) for its frames, at most `maxFrames`.
std::uint64_t PlayReplay(GameRun run, const Replay& replay, long maxFrames);

}  // namespace app

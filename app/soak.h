#pragma once
// The soak: many headless levels in a row, each played in-process from start to its settled end
// (the win's reward taken and the next level built, or the loss retried), by the careful bot or
// by blind random touches, with the ad SDK failing, filling and answering late at random; then the
// level's recording is played back and must end in the same state hash.
//
// RunSoak spreads the levels over worker processes (forked, so a crash costs one level, not the
// run), draws a progress bar on a terminal and reports levels, crashes, hangs (a level not
// settled within kSoakHangSeconds of simulated time, or a worker silent for the wall timeout),
// hash mismatches, overpaid rewards and the workers' peak memory at the start and at the end: the
// highest resident memory after a level (free pages handed back to the system first) over each
// worker's first and last tenth of levels.
#include <cstdint>
#include <ostream>
#include <string>

#include "app/replay.h"
#include "sdk/simulation_config.h"

namespace app {

inline constexpr double kSoakHangSeconds = 600.0;

// Which drivers the levels get: "mixed" alternates the bot and random touches.
enum class SoakDrivers { Mixed, Random, Bot };

// One level, drawn from the run's seed and the level's index alone.
struct SoakPlan {
  long index = 0;
  std::uint32_t seed = 1;      // engine, ad SDK and touches
  int level = 1;               // stored "NowLevel": 1, 2, 3, 4 build templates 1, 2, 3, 0
  bool bot = false;
  sdk::SimulationConfig ads;
  bool doubleReward = false;   // on the win panel: the rewarded video, else the single reward
  double waitForVideo = 20.0;  // seconds the player waits for the video before taking the single reward
  double panelDelay = 1.0;     // seconds a screen is up before the player presses its control
};
SoakPlan PlanSoakLevel(std::uint32_t runSeed, long index, SoakDrivers drivers);

struct SoakLevelResult {
  std::string outcome;             // "won", "lost" or "hang"
  double seconds = 0.0;            // simulated seconds until the level settled
  long frames = 0;                 // frames played, the quiet tail after settling included
  std::uint64_t hash = 0;          // state at the end
  std::uint64_t replayHash = 0;    // state at the end of the recording played back
  int payouts = 0;                 // changes of "NowMoney"
  int advances = 0;                // changes of "NowLevel"
  bool changedAfterSettled = false;  // money or level changed in the quiet tail
  Replay replay;                   // what drove the level
  bool HashMatches() const { return hash == replayHash; }
  bool Overpaid() const { return payouts > 1 || advances > 1 || changedAfterSettled; }
};

// Plays the planned level in this process, then its recording; `dataDir` is a scratch folder.
SoakLevelResult PlaySoakLevel(const SoakPlan& plan, const std::string& dataDir);

struct SoakOptions {
  long levels = 10000;
  long from = 0;                  // index of the first level
  int jobs = 4;                   // worker processes
  std::uint32_t seed = 1;         // the run's seed; a level's plan depends on it and its index only
  SoakDrivers drivers = SoakDrivers::Mixed;
  double wallTimeout = 120.0;     // real seconds a level may take before its worker counts as hung
  bool checkMemory = true;        // off under sanitizers, whose allocator keeps freed memory
  double maxGrowthPercent = 5.0;
  std::string keepDir;            // recordings of levels that hung, mismatched or overpaid; empty: none
  std::string scratchDir;         // empty: /dev/shm when there is one, else the temporary folder
};

// Exit code 0 when nothing crashed, hung, mismatched or overpaid and memory grew within bounds.
int RunSoak(const SoakOptions& options, std::ostream& out, std::ostream& terminal, bool progressBar);

}  // namespace app

#pragma once
// Command-line options of the lockdown binary.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool help = false;
  std::string dataDir;       // empty: the default data folder
  std::uint32_t seed = 1;
  double seconds = 1.0;      // headless run length
  bool secondsGiven = false; // with a touch plan, the run lasts the longer of the two
  std::optional<int> level;  // --level: stored as "NowLevel" before the game starts
  std::string touchPlan;     // --touch
  bool trace = false;        // --trace
  std::string until;         // --until: the event that ends the run early; empty: none
  std::string recordFile;    // --record: write the run's seed, level and input here
  std::string replayFile;    // --replay: drive the run from this file
  bool hash = false;         // --hash: the summary carries the game state's hash
  bool checkAssets = false;  // --check-assets: check every template, print the problems, exit
  bool bot = false;          // --bot: a careful player drives the main runner
  int levels = 1;            // --levels: levels the bot plays in a row
  bool levelsGiven = false;
  std::optional<int> mapLevel;  // --map N FILE: draw level N into FILE (SVG), exit
  std::string mapFile;
  std::string screenshot;    // --screenshot: PNG file of the last frame of a headless run
  bool devOverlay = false;   // --dev-overlay: the window opens with the developer overlay shown
  int width = 540;           // --size: the picture's (or window's) pixels
  int height = 960;
  // Simulated SDK settings as "sim_*" settings keys with their text values (--region, ...).
  std::vector<std::pair<std::string, std::string>> simulation;
};

struct ParseResult {
  std::optional<Options> options;  // empty: bad command line
  std::string error;
};

// Longest headless run, in simulated seconds; a touch plan is held to the same bound.
inline constexpr double kMaxRunSeconds = 86400.0;

// Numbers follow engine::ParseDecimal; an option given twice is refused.
ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app

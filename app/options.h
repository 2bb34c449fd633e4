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
  // Simulated SDK settings as "sim_*" settings keys with their text values (--region, ...).
  std::vector<std::pair<std::string, std::string>> simulation;
};

struct ParseResult {
  std::optional<Options> options;  // empty: bad command line
  std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
// A whole text as a finite number ("1.5", "2e3"); false for anything else, the value untouched.
bool ParseFiniteNumber(const std::string& s, double& out);
std::string Usage();

}  // namespace app

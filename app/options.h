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
};

struct ParseResult {
  std::optional<Options> options;  // empty: bad command line
  std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app

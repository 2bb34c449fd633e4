/*
 * Turns the command line into one run and its exit code. A refused command line ends with 2 and
 * the usage on stderr; otherwise the modes are tried in a fixed order, help, asset check, level
 * map, screenshot, window, and the first that applies wins over any later one. What is left plays
 * headless.
 */
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/asset_check.h"
#include "app/headless.h"
#include "app/level_map.h"
#include "app/options.h"
#include "app/screenshot.h"
#include "app/window_front_end.h"

namespace {

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (wayland && *wayland);
}

// Options that only a headless run answers (its JSON lines, recordings, hashes) mean one.
bool WantsWindow(const app::Options& o) {
  return !o.headless && !o.trace && o.until.empty() && o.recordFile.empty() && o.replayFile.empty() && !o.hash;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.options) {
    std::cerr << "lockdown: " << parsed.error << "\n" << app::Usage();
    return 2;
  }
  app::Options& options = *parsed.options;
  if (options.help) {
    std::cout << app::Usage();
    return 0;
  }
  if (options.checkAssets) return app::RunAssetCheck(std::cout);
  if (options.mapLevel) return app::RunLevelMap(*options.mapLevel, options.mapFile, std::cerr);
  if (!options.screenshot.empty()) return app::RunScreenshot(options, std::cout);
  if (WantsWindow(options)) {
    if (HasDisplay()) {
      const int rc = app::RunWindow(options, std::cout);
      // A negative result is no exit code: it falls through to the headless run below.
      if (rc >= 0) return rc;
    }
    // One line on stderr keeps stdout the runner's JSON.
    std::cerr << "lockdown: no display to open a window on; playing headless instead: lockdown --headless"
              << (args.empty() ? "" : " (with the other options given)") << "\n";
  }
  return app::RunHeadless(options, std::cout);
}

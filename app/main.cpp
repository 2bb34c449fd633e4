#include <iostream>
#include <string>
#include <vector>

#include "app/asset_check.h"
#include "app/headless.h"
#include "app/level_map.h"
#include "app/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.options) {
    std::cerr << "lockdown: " << parsed.error << "\n" << app::Usage();
    return 2;
  }
  if (parsed.options->help) {
    std::cout << app::Usage();
    return 0;
  }
  if (parsed.options->checkAssets) return app::RunAssetCheck(std::cout);
  if (parsed.options->mapLevel) return app::RunLevelMap(*parsed.options->mapLevel, parsed.options->mapFile, std::cerr);
  // No window front end is built yet, so every run is headless.
  return app::RunHeadless(*parsed.options, std::cout);
}

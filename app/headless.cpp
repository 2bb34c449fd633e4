#include "app/headless.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/startup.h"
#include "engine/assets/player_prefs.h"
#include "engine/core/engine.h"

namespace app {

int RunHeadless(const Options& options, std::ostream& out) {
  ConfigureProcess(options);
  engine::Engine engine;
  engine::Random::InitState(options.seed);
  engine::PlayerPrefs::Load();

  constexpr double kFrame = 1.0 / 60.0;
  const long frames = std::lround(options.seconds / kFrame);
  for (long f = 0; f < frames; ++f) engine.Tick(static_cast<float>(kFrame));

  nlohmann::json summary;
  summary["frames"] = frames;
  summary["sim_seconds"] = static_cast<double>(frames) * kFrame;
  out << summary.dump() << std::endl;
  return 0;
}

}  // namespace app

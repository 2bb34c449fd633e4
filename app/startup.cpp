#include "app/startup.h"

#include "engine/assets/player_prefs.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"

namespace app {

void ConfigureProcess(const Options& options) {
  engine::Debug::Sink().SetEcho(true);
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  engine::PlayerPrefs::SetStorePath(engine::Application::persistentDataPath() + "/prefs.json");
}

}  // namespace app

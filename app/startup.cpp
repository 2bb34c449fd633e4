/*
 * Prepares a process to run the game and advances it frame by frame. ConfigureProcess ties
 * preferences, settings and SDK services to one data folder, StartFrontEnd builds the scene in the
 * current engine, and RunFrame then moves engine and services on by the same time step.
 */
#include "app/startup.h"

#include "engine/assets/player_prefs.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/fault.h"
#include "engine/ui/ui_system.h"
#include "game/GameTypes.h"
#include "platform/null/null_render_sink.h"
#include "platform/posix/posix_storage.h"
#include "platform/posix/system_clock.h"
#include "sdk/services.h"
#include "sdk/settings.h"

namespace app {

engine::EngineDef DesktopEngineDef() {
  engine::EngineDef def;
  def.storage = std::make_shared<platform::PosixStorage>();
  def.clock = std::make_shared<platform::SystemClock>();
  def.renderSink = std::make_shared<platform::NullRenderSink>();
  return def;
}

void ConfigureProcess(const Options& options) {
  engine::Debug::Sink().SetEcho(true);
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  const std::string dataDir = engine::Application::persistentDataPath();
  engine::PlayerPrefs::SetStorePath(dataDir + "/prefs.json");
  RegisterAllTypes();

  sdk::Settings settings = sdk::Settings::Load(dataDir);
  // Values from the command line go over those loaded from the folder, and the seed is set last,
  // so options.seed wins over both.
  for (const auto& [key, value] : options.simulation) sdk::SetSimulationValue(settings.simulation, key, value);
  settings.simulation.seed = options.seed;
  sdk::Services::InstallLocal(settings, dataDir);
}

void StartFrontEnd(engine::Engine& engine, int screenWidth, int screenHeight) {
  // Templates instantiate into the current engine, which would then get the scene instead.
  LD_FAIL_IF(&engine::Engine::Current() != &engine, "StartFrontEnd",
             "StartFrontEnd: the engine passed is not the current one; construct it last or make it current");
  // Set before the scene is built, so that its objects find the right size from the start.
  engine::UI::SetScreenSize(screenWidth, screenHeight);
  engine::Instantiate(engine::Resources::Load("Scene/Game"));
}

void RunFrame(engine::Engine& engine, float dt) {
  engine.Tick(dt);
  sdk::Services::Pump(dt);
}

}  // namespace app

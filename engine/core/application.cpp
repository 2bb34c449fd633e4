/*
 * Answers questions about version and folders from strings held by the current engine, where an
 * empty string means unset. The folder getters fill an empty string on first use and return a
 * reference to the engine's own copy, so it must not outlive that engine. Setters check NoEngine
 * first, while the folder getters go straight to Engine::Current(), which aborts without an
 * engine.
 */
#include "engine/core/application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/fault.h"

#ifndef LD_VERSION
#define LD_VERSION "0.0"
#endif
#ifndef LD_DEFAULT_ASSETS_DIR
#define LD_DEFAULT_ASSETS_DIR "assets"
#endif

namespace engine {

std::string Application::version() {
  // The build's own text needs no engine: SDK code asks before one exists.
  if (!Engine::HasCurrent() || Engine::Current().versionOverride().empty()) return std::string(LD_VERSION);
  return Engine::Current().versionOverride();
}
namespace {
// The facts belong to an engine; set without one they would be lost, so say how to set them.
bool NoEngine(const char* what) {
  if (Engine::HasCurrent()) return false;
  ReportFault("Application", std::string("Application::") + what +
                                 " ignored: no engine; construct the engine first or set it in its EngineDef",
              LogLevel::Error);
  return true;
}
}  // namespace

void Application::SetVersionForTesting(const std::string& v) {
  if (NoEngine("SetVersionForTesting")) return;
  Engine::Current().versionOverride() = v;
}

std::string Application::DefaultAssetsPath() {
  const char* env = std::getenv("LOCKDOWN_ASSETS_DIR");
  return env && *env ? std::string(env) : std::string(LD_DEFAULT_ASSETS_DIR);
}

const std::string& Application::assetsPath() {
  std::string& dir = Engine::Current().assetsPath();
  // The first answer sticks: a later change to the environment variable is not seen until
  // SetAssetsPath("") empties the string.
  if (dir.empty()) dir = DefaultAssetsPath();
  return dir;
}
void Application::SetAssetsPath(const std::string& path) {
  if (NoEngine("SetAssetsPath")) return;
  Engine::Current().assetsPath() = path;
}

const std::string& Application::persistentDataPath() {
  std::string& dir = Engine::Current().persistentDataPath();
  if (dir.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A variable set to nothing counts as unset; XDG_DATA_HOME=/data gives /data/lockdown-dash.
    if (xdg && *xdg) dir = std::string(xdg) + "/lockdown-dash";
    else if (home && *home) dir = std::string(home) + "/.local/share/lockdown-dash";
    else dir = "lockdown-dash-data";
    // With an error_code, a failed creation does not throw, and the path is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  return dir;
}

void Application::SetPersistentDataPath(const std::string& path) {
  if (NoEngine("SetPersistentDataPath")) return;
  Engine::Current().persistentDataPath() = path;
  // An empty path creates nothing; the next persistentDataPath() call then picks the default
  // again.
  std::error_code ec;
  if (!path.empty()) std::filesystem::create_directories(path, ec);
}

}  // namespace engine

#include "engine/core/application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef LD_VERSION
#define LD_VERSION "0.0"
#endif
#ifndef LD_DEFAULT_ASSETS_DIR
#define LD_DEFAULT_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {
std::string& VersionOverride() { static std::string v; return v; }
std::string& AssetsDir() {
  static std::string dir = [] {
    if (const char* env = std::getenv("LOCKDOWN_ASSETS_DIR"); env && *env) return std::string(env);
    return std::string(LD_DEFAULT_ASSETS_DIR);
  }();
  return dir;
}
std::string& DataDir() { static std::string dir; return dir; }
}  // namespace

std::string Application::version() { return VersionOverride().empty() ? std::string(LD_VERSION) : VersionOverride(); }
void Application::SetVersionForTesting(const std::string& v) { VersionOverride() = v; }
const std::string& Application::assetsPath() { return AssetsDir(); }
void Application::SetAssetsPath(const std::string& path) { AssetsDir() = path; }

const std::string& Application::persistentDataPath() {
  std::string& dir = DataDir();
  if (dir.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) dir = std::string(xdg) + "/lockdown-dash";
    else if (home && *home) dir = std::string(home) + "/.local/share/lockdown-dash";
    else dir = "lockdown-dash-data";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  return dir;
}

void Application::SetPersistentDataPath(const std::string& path) {
  DataDir() = path;
  std::error_code ec;
  if (!path.empty()) std::filesystem::create_directories(path, ec);
}

}  // namespace engine

#pragma once
// Application facts of the current engine: version text, the assets folder and the data folder.
#include <string>

namespace engine {

// The setters act on the current engine; called without one they log an error and do nothing.
struct Application {
  // The version text of the build, from the project version ("1.0").
  static std::string version();
  // Overrides the version text (tests of version-dependent strings); empty restores the build's.
  static void SetVersionForTesting(const std::string& v);
  // Folder that holds the resource templates (assets/<path>.json).
  static const std::string& assetsPath();
  static void SetAssetsPath(const std::string& path);
  // What assetsPath() is when nothing set it: $LOCKDOWN_ASSETS_DIR, else the build's assets/.
  // Needs no engine (a front end asks before it builds one).
  static std::string DefaultAssetsPath();
  // Folder for prefs, settings and analytics: --data-dir, else $XDG_DATA_HOME/lockdown-dash,
  // else ~/.local/share/lockdown-dash. Created on first use.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(const std::string& path);
};

}  // namespace engine

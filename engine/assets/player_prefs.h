#pragma once
// Persistent integers by key, as the game keeps its level and money.
//
// Stored as one JSON object in <data dir>/prefs.json. Every SetInt is written through at once
// with an atomic replace (a temporary file of that write's own, flush, fsync, rename), so a crash
// leaves either the old or the new file, never a torn one. Games sharing a data folder take turns
// through an advisory lock (prefs.json.lock); the first access cleans up the temporary files that
// a killed write left. Only a regular file of at most 1 MiB is read. A value outside the 32-bit
// range, or not a whole number, is damage: the file is moved aside beside it (prefs.json.damaged,
// .damaged.1, ...; a kept copy is never replaced), that is logged once, and every other key keeps
// its value, written back at once. A file that is not a JSON object gives the defaults.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Moves whenever a read may answer differently from before (a write, a delete, a load, another
  // file), so a value read every frame can be kept until it moves.
  static std::uint64_t Version();
  // Writes the store now (SetInt already does; kept for callers that expect it).
  static void Save();

  // The file; default <Application::persistentDataPath()>/prefs.json. Setting it drops the
  // loaded values, so the next access reads the new file.
  static void SetStorePath(const std::string& file);
  static std::string StorePath();
  // Forces the file to be read now (the runner does this at start so damage is reported early).
  static void Load();
  // Test hook: runs between writing the temporary file and renaming it over the store.
  static void SetBeforeRenameHookForTesting(std::function<void()> hook);
};

}  // namespace engine

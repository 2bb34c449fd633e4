#include "engine/assets/player_prefs.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"

namespace engine {
namespace {

// The prefs of one engine; the files go through the engine's storage.
struct Store final : EngineService {
  std::string path;  // empty: the default under the data dir
  bool loaded = false;
  bool writeFailureLogged = false;
  std::map<std::string, int> values;
  std::uint64_t version = 0;  // see PlayerPrefs::Version
  std::function<void()> beforeRename;
};

Store& S() { return Engine::Current().Service<Store>(); }
Storage& Files() { return Engine::Current().storage(); }

std::string ResolvedPath() {
  Store& s = S();
  return s.path.empty() ? Application::persistentDataPath() + "/prefs.json" : s.path;
}

constexpr std::size_t kMaxPrefsBytes = 1 << 20;  // far above any prefs we write, as settings.json

// The folder's turn, or why there is none.
struct Turn {
  std::unique_ptr<Storage::Turn> held;
  std::string failure;
};

Turn TakeTurn(const std::string& path) {
  Turn t;
  t.held = Files().TakeTurn(path, t.failure);
  return t;
}

// The file is damaged: moved aside to the first free prefs.json.damaged[.N] and logged once;
// `kept` values read cleanly and stay in use. The copies are not capped in number: each one was
// a player's file. Call under the turn.
void SetAside(const std::string& path, const std::string& why, std::size_t kept) {
  namespace fs = std::filesystem;
  std::string target = path + ".damaged";
  Storage::MoveOutcome moved = Files().MoveWithoutReplacing(path, target);
  for (long i = 1; moved.taken; ++i) {
    target = path + ".damaged." + std::to_string(i);
    moved = Files().MoveWithoutReplacing(path, target);
  }
  const std::string name = fs::path(path).filename().string();
  const std::string rest =
      kept ? "; keeping the " + std::to_string(kept) + " values that read cleanly" : std::string("; using defaults");
  if (!moved.moved)
    Debug::LogWarning("PlayerPrefs: " + name + " is damaged (" + why + "); could not keep it aside (" + moved.why +
                      ")" + rest);
  else
    Debug::LogWarning("PlayerPrefs: " + name + " is damaged (" + why + "); kept aside as " +
                      fs::path(target).filename().string() + rest);
}

// What a prefs file holds: every key whose value reads cleanly, and why the file is damaged
// (empty when it is not). A value that is not a whole number in the 32-bit range is damage, but
// it costs only its own key.
struct ParsedPrefs {
  std::map<std::string, int> values;
  std::string damage;
};

ParsedPrefs ParsePrefs(const std::string& text) {
  ParsedPrefs out;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    out.damage = "not a JSON object";
    return out;
  }
  std::size_t bad = 0;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Unsigned first: nlohmann counts an unsigned number as an integer too, and reading
    // 18446744073709551615 as a signed one gives -1.
    std::optional<int> v;
    if (it->is_number_unsigned()) {
      const auto u = it->get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(INT32_MAX)) v = static_cast<int>(u);
    } else if (it->is_number_integer()) {
      const auto i = it->get<std::int64_t>();
      if (i >= INT32_MIN && i <= INT32_MAX) v = static_cast<int>(i);
    }
    if (v) {
      out.values[it.key()] = *v;
    } else if (bad++ == 0) {
      out.damage = "value of \"" + it.key().substr(0, 64) + "\" is not a 32-bit integer";
    }
  }
  if (bad > 1) out.damage += " (and " + std::to_string(bad - 1) + " more)";
  return out;
}

void Persist(const Turn& turn) {
  Store& s = S();
  const std::string path = ResolvedPath();
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : s.values) j[k] = v;
  const std::string failed =
      turn.held ? Files().Replace(path, ToJsonText(j, 2) + "\n", s.beforeRename) : turn.failure;
  if (failed.empty()) {
    s.writeFailureLogged = false;
    return;
  }
  if (!s.writeFailureLogged) {
    s.writeFailureLogged = true;
    Debug::LogError("PlayerPrefs: cannot write " + path + " (" + failed + "); values are kept in memory");
  }
}

void EnsureLoaded() {
  Store& s = S();
  if (s.loaded) return;
  s.loaded = true;
  ++s.version;
  s.values.clear();
  const std::string path = ResolvedPath();
  const Turn turn = TakeTurn(path);
  // Without the turn another game may be mid-write, so its temporary file is left alone.
  if (turn.held) Files().RemoveTemporaries(path);
  if (!Files().Exists(path)) return;  // a fresh installation
  std::string why;
  std::optional<std::string> text = Files().Read(path, kMaxPrefsBytes, why);
  if (!text) {
    SetAside(path, why, 0);
    return;
  }
  ParsedPrefs parsed = ParsePrefs(*text);
  s.values = std::move(parsed.values);
  if (parsed.damage.empty()) return;
  SetAside(path, parsed.damage, s.values.size());
  // The clean values go back at once: with the file set aside they would be lost at the next start.
  if (!s.values.empty()) Persist(turn);
}

void WriteThrough() { Persist(TakeTurn(ResolvedPath())); }

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  EnsureLoaded();
  auto it = S().values.find(key);
  return it == S().values.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  EnsureLoaded();
  S().values[key] = value;
  ++S().version;
  WriteThrough();
}

bool PlayerPrefs::HasKey(const std::string& key) {
  EnsureLoaded();
  return S().values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  EnsureLoaded();
  if (!S().values.erase(key)) return;
  ++S().version;
  WriteThrough();
}

void PlayerPrefs::DeleteAll() {
  EnsureLoaded();
  S().values.clear();
  ++S().version;
  WriteThrough();
}

void PlayerPrefs::Save() {
  EnsureLoaded();
  WriteThrough();
}

void PlayerPrefs::SetStorePath(const std::string& file) {
  S().path = file;
  S().loaded = false;
  S().values.clear();
  ++S().version;
}

std::string PlayerPrefs::StorePath() { return ResolvedPath(); }

std::uint64_t PlayerPrefs::Version() { return S().version; }

void PlayerPrefs::Load() {
  S().loaded = false;
  EnsureLoaded();
}

void PlayerPrefs::SetBeforeRenameHookForTesting(std::function<void()> hook) { S().beforeRename = std::move(hook); }

}  // namespace engine

/*
 * Loads the ad credentials and simulation settings from a JSON file and the environment. Load
 * reads the file once, then walks the kCredentials table, which ties each key and environment
 * variable to its check, its development value and its field in Settings. Each credential ends up
 * as a checked value, the development value or absent; simulation keys are then applied one by
 * one. Log messages about credentials name the setting and the expected form but leave the value
 * out.
 */
#include "sdk/settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"

namespace sdk {
namespace {

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsLowerAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// One row drives the whole handling of a credential in Load. form is shown in the log when valid
// refuses a value, so the two must agree; field is a pointer to member that selects where the
// value goes.
struct Credential {
  const char* key;
  const char* env;
  const char* form;
  bool (*valid)(std::string_view);
  const char* development;
  std::optional<std::string> Settings::*field;
};

const Credential kCredentials[] = {
    {kKeyAppId, kEnvAppId, "a lower-case letter then 13 lower-case hexadecimal digits", IsValidAppId,
     kDevelopmentAppId, &Settings::appId},
    {kKeyAppKey, kEnvAppKey, "33 lower-case hexadecimal digits", IsValidAppKey, kDevelopmentAppKey,
     &Settings::appKey},
    {kKeyRewardedId, kEnvRewardedId, "14 lower-case letters or digits", IsValidPlacementId,
     kDevelopmentRewardedId, &Settings::rewardedPlacementId},
    {kKeyInterstitialId, kEnvInterstitialId, "14 lower-case letters or digits", IsValidPlacementId,
     kDevelopmentInterstitialId, &Settings::interstitialPlacementId},
};

// Larger than any settings file we write; anything bigger is not ours.
constexpr std::uintmax_t kMaxSettingsBytes = 1 << 20;

// Parses settings.json into an object, or null when missing or damaged (logged once here).
nlohmann::json ReadSettingsFile(const std::filesystem::path& path) {
  std::error_code ec;
  // A missing file is normal and passes without a log; an error while checking for it is treated
  // the same way.
  if (!std::filesystem::exists(path, ec)) return nullptr;
  const std::string name = path.filename().string();
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxSettingsBytes) {
    engine::Debug::LogError("settings: " + name + " is unreadable or too large; using defaults");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that failed to open has failbit set without eofbit, so it is caught here and not parsed
  // as empty text.
  if (!in && !in.eof()) {
    engine::Debug::LogError("settings: " + name + " is unreadable; using defaults");
    return nullptr;
  }
  try {
    nlohmann::json doc = nlohmann::json::parse(text);
    if (!doc.is_object()) {
      engine::Debug::LogError("settings: " + name + " is damaged (not a JSON object); using defaults");
      return nullptr;
    }
    return doc;
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's own message quotes the text around the fault, which may be a secret.
    engine::Debug::LogError("settings: " + name + " is damaged near byte " + std::to_string(e.byte) +
                            "; using defaults");
  } catch (const std::exception&) {
    engine::Debug::LogError("settings: " + name + " is damaged; using defaults");
  }
  return nullptr;
}

// A value may be a JSON number or a string, so 0.5 and "0.5" both work for sim_fill_rate. A
// refused value is logged and the loop goes on, so one bad entry does not stop the rest.
void LoadSimulation(const nlohmann::json& doc, SimulationConfig& sim) {
  for (const auto& [key, value] : doc.items()) {
    if (key.rfind("sim_", 0) != 0) continue;  // other subsystems share the file
    if (!IsSimulationKey(key)) {
      engine::Debug::LogWarning("settings: unknown setting " + key + " ignored");
      continue;
    }
    std::string why;
    bool ok = false;
    if (value.is_string()) ok = SetSimulationValue(sim, key, value.get<std::string>(), &why);
    else if (value.is_number()) ok = SetSimulationNumber(sim, key, value.get<double>(), &why);
    else why = "wrong JSON type";
    if (!ok) engine::Debug::LogError("settings: " + key + " refused (" + why + "); keeping the default");
  }
}

}  // namespace

// The length test comes first, so s[0] and begin() + 1 are valid even when the argument is empty.
bool IsValidAppId(std::string_view s) {
  return s.size() == 14 && s[0] >= 'a' && s[0] <= 'z' && std::all_of(s.begin() + 1, s.end(), IsLowerHex);
}
bool IsValidAppKey(std::string_view s) { return s.size() == 33 && std::all_of(s.begin(), s.end(), IsLowerHex); }
bool IsValidPlacementId(std::string_view s) {
  return s.size() == 14 && std::all_of(s.begin(), s.end(), IsLowerAlnum);
}

// Copies the text, because later changes to the environment may invalidate the pointer from
// getenv; an empty variable counts as unset.
std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

Settings Settings::Development() {
  Settings s;
  s.appId = kDevelopmentAppId;
  s.appKey = kDevelopmentAppKey;
  s.rewardedPlacementId = kDevelopmentRewardedId;
  s.interstitialPlacementId = kDevelopmentInterstitialId;
  return s;
}

Settings Settings::Load(const std::string& dataDir, const EnvLookup& env) {
  Settings out;
  const nlohmann::json doc = ReadSettingsFile(std::filesystem::path(dataDir) / kSettingsFileName);

  for (const Credential& cred : kCredentials) {
    std::optional<std::string> value;
    const char* source = nullptr;  // the setting name that the log may show
    bool wrongType = false;
    if (doc.is_object() && doc.contains(cred.key)) {
      source = cred.key;
      const auto& v = doc[cred.key];
      if (v.is_string()) value = v.get<std::string>();
      else wrongType = true;
    }
    if (env) {
      // A non-empty variable replaces the file's value before any check. It can thus override an
      // entry of the wrong type, but a malformed variable is refused without falling back to the
      // file.
      if (auto e = env(cred.env); e && !e->empty()) {
        source = cred.env;
        value = std::move(e);
        wrongType = false;
      }
    }
    // Only a credential given in neither place gets the development value; a malformed one stays
    // absent, so a mistyped value does not turn into the development one.
    if (!source) {
      engine::Debug::Log(std::string("settings: ") + cred.key + " not set; using the development value");
      out.*cred.field = cred.development;
      continue;
    }
    if (wrongType || !value || !cred.valid(*value)) {
      engine::Debug::LogError(std::string("settings: ") + source + " is malformed (expected " + cred.form +
                              "); refused, the ad SDK will not be started with it");
      continue;
    }
    out.*cred.field = std::move(value);
  }

  if (doc.is_object()) LoadSimulation(doc, out.simulation);
  return out;
}

}  // namespace sdk

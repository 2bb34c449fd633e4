#pragma once
// Ad account credentials and the local SDK's simulation, from settings.json in the data folder and
// the environment (which wins). Credentials are secrets: never log, print or record them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/simulation_config.h"

namespace sdk {

// Development values of the right form, used only when a credential is set nowhere. They belong to
// no ad account; a shipped build supplies its own through settings.json or the environment.
inline constexpr const char* kDevelopmentAppId = "f00dfacec0ffee";
inline constexpr const char* kDevelopmentAppKey = "de00000000000000000000000000000de";
inline constexpr const char* kDevelopmentRewardedId = "devrewarded001";
inline constexpr const char* kDevelopmentInterstitialId = "devinterstit01";

bool IsValidAppId(std::string_view s);        // a lower-case letter, then 13 lower-case hex digits
bool IsValidAppKey(std::string_view s);       // 33 lower-case hex digits
bool IsValidPlacementId(std::string_view s);  // 14 lower-case letters or digits

// Name → value, nullopt when unset or empty.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> ProcessEnvironment(const char* name);

struct Settings {
  // Absent when set nowhere valid; a malformed value is refused and leaves the field absent.
  std::optional<std::string> appId;
  std::optional<std::string> appKey;
  std::optional<std::string> rewardedPlacementId;
  std::optional<std::string> interstitialPlacementId;
  SimulationConfig simulation;

  // The development credentials and the default simulation.
  static Settings Development();

  // settings.json in dataDir (missing is fine), then the environment. Logs each refused value by its
  // setting name only; a damaged file is logged once and ignored.
  static Settings Load(const std::string& dataDir, const EnvLookup& env = ProcessEnvironment);
};

// settings.json keys and environment variables of the credentials.
inline constexpr const char* kKeyAppId = "ad_app_id";
inline constexpr const char* kKeyAppKey = "ad_app_key";
inline constexpr const char* kKeyRewardedId = "ad_rewarded_id";
inline constexpr const char* kKeyInterstitialId = "ad_interstitial_id";
inline constexpr const char* kEnvAppId = "LOCKDOWN_AD_APP_ID";
inline constexpr const char* kEnvAppKey = "LOCKDOWN_AD_APP_KEY";
inline constexpr const char* kEnvRewardedId = "LOCKDOWN_AD_REWARDED_ID";
inline constexpr const char* kEnvInterstitialId = "LOCKDOWN_AD_INTERSTITIAL_ID";
inline constexpr const char* kSettingsFileName = "settings.json";

}  // namespace sdk

#include "sdk/simulation_config.h"

#include <cmath>

#include "engine/core/decimal.h"

namespace sdk {
namespace {

enum class Field { Region, Gdpr, Latency, FillRate, Play, Dismiss, PlayFail, Seed, None };

Field FieldOf(std::string_view key) {
  if (key == "sim_region") return Field::Region;
  if (key == "sim_gdpr_level") return Field::Gdpr;
  if (key == "sim_ad_latency_s") return Field::Latency;
  if (key == "sim_fill_rate") return Field::FillRate;
  if (key == "sim_ad_play_s") return Field::Play;
  if (key == "sim_consent_dismiss_s") return Field::Dismiss;
  if (key == "sim_play_fail_rate") return Field::PlayFail;
  if (key == "sim_seed") return Field::Seed;
  return Field::None;
}

bool Fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

// 2^53: the largest range in which every integer survives a trip through a JSON double.
constexpr double kMaxSeed = 9007199254740992.0;

}  // namespace

bool IsSimulationKey(std::string_view key) { return FieldOf(key) != Field::None; }

bool SetSimulationNumber(SimulationConfig& config, std::string_view key, double value, std::string* why) {
  const Field field = FieldOf(key);
  if (field == Field::None) return Fail(why, "unknown simulation setting");
  if (!std::isfinite(value)) return Fail(why, "expected a finite number");
  switch (field) {
    case Field::Latency:
    case Field::Play:
    case Field::Dismiss: {
      if (value < 0.0 || value > kMaxSimulatedSeconds) return Fail(why, "expected seconds from 0 to 86400");
      double& slot = field == Field::Latency ? config.adLatencySeconds
                     : field == Field::Play  ? config.adPlaySeconds
                                             : config.consentDismissSeconds;
      slot = value;
      return true;
    }
    case Field::FillRate:
    case Field::PlayFail:
      if (value < 0.0 || value > 1.0) return Fail(why, "expected a number from 0 to 1");
      (field == Field::FillRate ? config.fillRate : config.playFailRate) = value;
      return true;
    case Field::Seed:
      if (value < 0.0 || value > kMaxSeed || std::floor(value) != value)
        return Fail(why, "expected a whole number from 0 to 2^53");
      config.seed = static_cast<std::uint64_t>(value);
      return true;
    case Field::Region:
    case Field::Gdpr:
    case Field::None:
      break;
  }
  return Fail(why, field == Field::Region ? "expected \"eu\", \"non_eu\" or \"unknown\""
                                          : "expected \"unknown\" or \"known\"");
}

bool SetSimulationValue(SimulationConfig& config, std::string_view key, std::string_view text, std::string* why) {
  const Field field = FieldOf(key);
  if (field == Field::None) return Fail(why, "unknown simulation setting");
  if (field == Field::Region) {
    if (text == "eu") config.region = UserLocation::EU;
    else if (text == "non_eu") config.region = UserLocation::NonEU;
    else if (text == "unknown") config.region = UserLocation::Unknown;
    else return Fail(why, "expected \"eu\", \"non_eu\" or \"unknown\"");
    return true;
  }
  if (field == Field::Gdpr) {
    if (text == "unknown") config.gdprLevel = GdprLevel::Unknown;
    else if (text == "known") config.gdprLevel = GdprLevel::Known;
    else return Fail(why, "expected \"unknown\" or \"known\"");
    return true;
  }
  double value = 0.0;
  if (!engine::ParseDecimal(text, value)) return Fail(why, "expected a decimal number");
  return SetSimulationNumber(config, key, value, why);
}

}  // namespace sdk

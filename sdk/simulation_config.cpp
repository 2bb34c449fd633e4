/*
 * Checks simulation settings given as text or numbers and stores them in a SimulationConfig.
 * FieldOf maps a key to a Field, and both setters choose their checks by that result.
 * SetSimulationValue handles the word and fault settings itself and passes parsed numbers on to
 * SetSimulationNumber, so the range checks live in one place. On failure the config stays
 * unchanged, and why, when given, receives the reason.
 */
#include "sdk/simulation_config.h"

#include <cmath>

#include "engine/core/decimal.h"

namespace sdk {
namespace {

// None marks a key that is not known; a new setting needs an entry here, in FieldOf and in a
// setter.
enum class Field { Region, Gdpr, Latency, FillRate, Play, Dismiss, PlayFail, Seed, Faults, Late, None };

Field FieldOf(std::string_view key) {
  if (key == "sim_region") return Field::Region;
  if (key == "sim_gdpr_level") return Field::Gdpr;
  if (key == "sim_ad_latency_s") return Field::Latency;
  if (key == "sim_fill_rate") return Field::FillRate;
  if (key == "sim_ad_play_s") return Field::Play;
  if (key == "sim_consent_dismiss_s") return Field::Dismiss;
  if (key == "sim_play_fail_rate") return Field::PlayFail;
  if (key == "sim_seed") return Field::Seed;
  if (key == "sim_ad_faults") return Field::Faults;
  if (key == "sim_ad_late_s") return Field::Late;
  return Field::None;
}

// Always returns false, so a setter can fill why and leave in one statement; why may be null.
bool Fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

// 2^53: the largest range in which every integer survives a trip through a JSON double.
constexpr double kMaxSeed = 9007199254740992.0;

constexpr const char* kFaultsExpected =
    "expected fault names separated by commas (fail_loads, late, twice, unrequested), each once, or \"\"";

constexpr unsigned kFaultBits[] = {kFaultFailLoads, kFaultLate, kFaultTwice, kFaultUnrequested};

// Comma-separated fault names, each at most once; "" is none.
bool ParseFaults(std::string_view text, unsigned& out) {
  unsigned faults = 0;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    unsigned bit = 0;
    for (unsigned b : kFaultBits)
      if (name == AdFaultName(b)) bit = b;
    // "late,twice" sets one bit per pass, while "late,late" fails on the repeated bit and
    // "late,,twice" on the empty name, which matches no fault.
    if (bit == 0 || (faults & bit)) return false;
    faults |= bit;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return false;  // a trailing comma
  }
  // Written only on success, because the caller passes config.faults itself and a refused list
  // must not change it.
  out = faults;
  return true;
}

}  // namespace

const char* AdFaultName(unsigned fault) {
  switch (fault) {
    case kFaultFailLoads: return "fail_loads";
    case kFaultLate: return "late";
    case kFaultTwice: return "twice";
    case kFaultUnrequested: return "unrequested";
    default: return nullptr;
  }
}

// Names come out in kFaultBits order, not input order: a set read from "twice,late" is listed as
// "late,twice". Bits outside the table are skipped.
std::string AdFaultList(unsigned faults) {
  std::string list;
  for (unsigned b : kFaultBits) {
    if (!(faults & b)) continue;
    if (!list.empty()) list += ',';
    list += AdFaultName(b);
  }
  return list;
}

bool IsSimulationKey(std::string_view key) { return FieldOf(key) != Field::None; }

bool SetSimulationNumber(SimulationConfig& config, std::string_view key, double value, std::string* why) {
  const Field field = FieldOf(key);
  if (field == Field::None) return Fail(why, "unknown simulation setting");
  // NaN must be stopped here: ordered comparisons with it are false, so it would pass the range
  // tests below.
  if (!std::isfinite(value)) return Fail(why, "expected a finite number");
  switch (field) {
    case Field::Latency:
    case Field::Play:
    case Field::Dismiss:
    case Field::Late: {
      if (value < 0.0 || value > kMaxSimulatedSeconds) return Fail(why, "expected seconds from 0 to 86400");
      double& slot = field == Field::Latency ? config.adLatencySeconds
                     : field == Field::Play  ? config.adPlaySeconds
                     : field == Field::Late  ? config.lateSeconds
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
      // Negative, fractional and too large values are refused before the cast, which is undefined
      // for a double outside the target's range; 3.5 fails because floor gives 3.
      if (value < 0.0 || value > kMaxSeed || std::floor(value) != value)
        return Fail(why, "expected a whole number from 0 to 2^53");
      config.seed = static_cast<std::uint64_t>(value);
      return true;
    case Field::Faults:
      return Fail(why, kFaultsExpected);
    // Region and Gdpr take words, so a number is refused with the list of accepted ones.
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
  if (field == Field::Faults) {
    if (!ParseFaults(text, config.faults)) return Fail(why, kFaultsExpected);
    return true;
  }
  // The remaining settings are numbers: "0.5" for sim_fill_rate parses to 0.5 and is stored, while
  // "1.5" parses but fails the 0 to 1 check.
  double value = 0.0;
  if (!engine::ParseDecimal(text, value)) return Fail(why, "expected a decimal number");
  return SetSimulationNumber(config, key, value, why);
}

}  // namespace sdk

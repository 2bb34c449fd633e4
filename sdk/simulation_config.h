#pragma once
// How the local ad SDK behaves: the user's region and GDPR level, latency, fill and playback.
// Read from settings.json (keys below) and from the headless runner's options.
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/ad_mediation.h"

namespace sdk {

struct SimulationConfig {
  UserLocation region = UserLocation::NonEU;   // sim_region: "eu" | "non_eu" | "unknown"
  GdprLevel gdprLevel = GdprLevel::Known;      // sim_gdpr_level: "unknown" | "known"
  double adLatencySeconds = 1.0;               // sim_ad_latency_s: load request to loaded/failed
  double fillRate = 1.0;                       // sim_fill_rate: 0..1, share of loads that fill
  double adPlaySeconds = 5.0;                  // sim_ad_play_s: show to video end
  double consentDismissSeconds = 2.0;          // sim_consent_dismiss_s: dialog/page shown to dismissed
  double playFailRate = 0.0;                   // sim_play_fail_rate: 0..1, share of shows that fail mid-video
  std::uint64_t seed = 1;                      // sim_seed: fill and playback draws
};

// Longest latency, play time or dismiss delay accepted, in seconds.
inline constexpr double kMaxSimulatedSeconds = 86400.0;

// Sets one field from its settings key and text value ("sim_fill_rate", "0.5"). Returns false and
// leaves the config unchanged for an unknown key or a value out of form or range; *why (if given)
// then says what was expected.
bool SetSimulationValue(SimulationConfig& config, std::string_view key, std::string_view text,
                        std::string* why = nullptr);

// The same check for a value already parsed as a number (settings.json).
bool SetSimulationNumber(SimulationConfig& config, std::string_view key, double value, std::string* why = nullptr);

bool IsSimulationKey(std::string_view key);

}  // namespace sdk

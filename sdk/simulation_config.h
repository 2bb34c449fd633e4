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
  unsigned faults = 0;                         // sim_ad_faults: AdFault bits, "late,twice", "" for none
  double lateSeconds = 30.0;                   // sim_ad_late_s: extra delay of every answer under "late"
};

// Misbehaviours the local ad SDK can be told to show, so that the game is tried against them.
enum AdFault : unsigned {
  kFaultFailLoads = 1u << 0,    // "fail_loads": every load answers a failure
  kFaultLate = 1u << 1,         // "late": every answer and show step comes lateSeconds later
  kFaultTwice = 1u << 2,        // "twice": every ad event is delivered again on the next pump
  kFaultUnrequested = 1u << 3,  // "unrequested": every ad event comes again for a placement never asked for
};
inline constexpr unsigned kAllAdFaults = kFaultFailLoads | kFaultLate | kFaultTwice | kFaultUnrequested;
// The name of one fault bit ("late"); null for anything else.
const char* AdFaultName(unsigned fault);
// "fail_loads,late": the names of the bits set, in bit order; "" for none.
std::string AdFaultList(unsigned faults);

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

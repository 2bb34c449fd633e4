// settings.json: whatever it holds, loading never fails, and a credential it yields has its form.
#include <cstdlib>

#include "engine/core/debug.h"
#include "fuzz/support/fuzz_support.h"
#include "sdk/settings.h"

// Aborting is how a broken promise is reported; a file that yields no value for a field passes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const fuzz::ScratchDir dir("settings");
  engine::Debug::Sink().Clear();
  fuzz::WriteFile(dir.path() + "/" + sdk::kSettingsFileName, fuzz::AsText(bytes, size));
  // The lookup passed in answers nothing for any name, so the result depends on the input file
  // alone.
  const sdk::Settings s = sdk::Settings::Load(dir.path(), [](const char*) { return std::optional<std::string>(); });
  if (s.appId && !sdk::IsValidAppId(*s.appId)) std::abort();
  if (s.appKey && !sdk::IsValidAppKey(*s.appKey)) std::abort();
  if (s.rewardedPlacementId && !sdk::IsValidPlacementId(*s.rewardedPlacementId)) std::abort();
  if (s.interstitialPlacementId && !sdk::IsValidPlacementId(*s.interstitialPlacementId)) std::abort();
  const sdk::SimulationConfig& sim = s.simulation;
  // Written as a negated range test because comparisons with NaN are false: a NaN rate aborts here
  // too, as does a NaN latency below.
  if (!(sim.fillRate >= 0 && sim.fillRate <= 1 && sim.playFailRate >= 0 && sim.playFailRate <= 1)) std::abort();
  if (!(sim.adLatencySeconds >= 0 && sim.adLatencySeconds <= sdk::kMaxSimulatedSeconds)) std::abort();
  return 0;
}

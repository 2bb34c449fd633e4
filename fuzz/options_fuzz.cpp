// The command line (arguments split at NUL bytes): a line that parses holds only values in range,
// and every argument can be printed as JSON.
#include <cstdlib>
#include <sstream>

#include "app/options.h"
#include "app/touch_plan.h"
#include "app/trace.h"
#include "fuzz/support/fuzz_support.h"
#include "sdk/simulation_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::vector<std::string> args = fuzz::SplitNul(fuzz::AsText(bytes, size), 64);
  std::ostringstream out;
  app::Trace trace(out);
  for (const auto& a : args) trace.Note(0, 0.0, a, a);
  const app::ParseResult r = app::ParseOptions(args);
  if (!r.options) {
    if (r.error.empty()) std::abort();
    return 0;
  }
  const app::Options& o = *r.options;
  if (!(o.seconds >= 0 && o.seconds <= app::kMaxRunSeconds)) std::abort();
  if (o.level && (*o.level < 0 || *o.level > 1000000)) std::abort();
  std::string why;
  if (!o.touchPlan.empty() && !app::ParseTouchPlan(o.touchPlan, why)) std::abort();
  sdk::SimulationConfig sim;
  for (const auto& [key, value] : o.simulation)
    if (!sdk::SetSimulationValue(sim, key, value)) std::abort();
  return 0;
}

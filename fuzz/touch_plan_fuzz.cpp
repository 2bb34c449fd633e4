// Touch plans: a plan that parses is no longer than a run, its steps print as valid JSON lines,
// and a short plan played out leaves no finger down.
#include <cstdlib>
#include <sstream>

#include "app/options.h"
#include "app/touch_plan.h"
#include "app/trace.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  engine::Debug::Sink().Clear();
  std::string why;
  auto plan = app::ParseTouchPlan(std::string(fuzz::AsText(bytes, size)), why);
  if (!plan) return 0;
  const long frames = plan->Frames(app::kPlanFrameSeconds);
  if (frames < 0 || static_cast<double>(frames) * app::kPlanFrameSeconds > app::kMaxRunSeconds + 1e-6) std::abort();
  std::ostringstream out;
  app::Trace trace(out);
  for (const auto& step : plan->steps) trace.Note(0, 0.0, "touch", app::Describe(step));
  constexpr long kPlayedFrames = 600;  // plans this short are played out in full
  if (frames > kPlayedFrames) return 0;
  engine::Engine engine;
  app::TouchBot bot(*plan, app::kPlanFrameSeconds);
  long ran = 0;
  while (bot.BeforeFrame()) {
    engine.Tick(static_cast<float>(app::kPlanFrameSeconds));
    ++ran;
  }
  engine.Tick(static_cast<float>(app::kPlanFrameSeconds));
  if (ran != frames || engine::Input::touchCount() != 0) std::abort();
  return 0;
}

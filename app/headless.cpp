#include "app/headless.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/run_events.h"
#include "app/startup.h"
#include "app/touch_plan.h"
#include "app/trace.h"
#include "engine/assets/player_prefs.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "sdk/services.h"

namespace app {

int RunHeadless(const Options& options, std::ostream& out) {
  ConfigureProcess(options);
  engine::PlayerPrefs::Load();
  if (options.level) engine::PlayerPrefs::SetInt("NowLevel", *options.level);

  constexpr double kFrame = kPlanFrameSeconds;
  std::optional<TouchBot> bot;
  long frames = std::lround(options.seconds / kFrame);
  if (!options.touchPlan.empty()) {
    std::string why;
    auto plan = ParseTouchPlan(options.touchPlan, why);  // already checked by the option parser
    if (plan) {
      long planFrames = plan->Frames(kFrame);
      frames = options.secondsGiven ? std::max(frames, planFrames) : planFrames;
      bot.emplace(std::move(*plan), kFrame);
    }
  }

  long ran = 0;
  std::string endedBy = "seconds";  // with --until: the event, or the run's length
  {
    engine::Engine engine;
    engine::Random::InitState(options.seed);
    StartFrontEnd(engine, 1080, 1920);
    std::optional<Trace> trace;
    if (options.trace) trace.emplace(out);
    if (trace) trace->Observe(0, 0.0);
    for (long f = 0; f < frames; ++f) {
      if (bot) {
        bot->BeforeFrame();
        if (trace && !bot->startedStep().empty())
          trace->Note(ran + 1, static_cast<double>(ran + 1) * kFrame, "touch", bot->startedStep());
      }
      engine.Tick(static_cast<float>(kFrame));
      ++ran;
      if (trace) trace->Observe(ran, static_cast<double>(ran) * kFrame);
      if (!options.until.empty() && RunEventHappened(options.until)) {
        endedBy = options.until;
        break;
      }
    }
    nlohmann::json summary;
    summary["frames"] = ran;
    summary["sim_seconds"] = static_cast<double>(ran) * kFrame;
    if (!options.until.empty()) {
      summary["until"] = options.until;
      summary["ended_by"] = endedBy;
    }
    if (options.trace) summary["runners"] = Trace::RunnerSummary();
    out << engine::ToJsonText(summary) << std::endl;
  }
  sdk::Services::Shutdown();
  return 0;
}

}  // namespace app

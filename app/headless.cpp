/*
 * Runs a game from the options at a fixed step and writes trace lines, bot results and a closing
 * summary to the stream. A replay is loaded first because it replaces the seed and level. One
 * input source is then chosen, in the order replay, bot, touch plan, and it sets the frame count.
 * Each frame gathers input, applies it, ticks, and then checks whether to stop. The result is 2
 * for a replay that fails to load and 1 for a recording that fails to save.
 */
#include "app/headless.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/bot_session.h"
#include "app/frame_input.h"
#include "app/replay.h"
#include "app/run_events.h"
#include "app/startup.h"
#include "app/state_hash.h"
#include "app/touch_plan.h"
#include "app/trace.h"
#include "engine/assets/player_prefs.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "sdk/services.h"

namespace app {

int RunHeadless(const Options& given, std::ostream& out, const HeadlessHooks* hooks) {
  Options options = given;
  std::optional<Replay> replay;
  if (!options.replayFile.empty()) {
    std::string why;
    replay = LoadReplay(options.replayFile, why);
    if (!replay) {
      std::cerr << "lockdown: --replay " << why << "\n";
      return 2;
    }
    options.seed = replay->seed;
    options.level = replay->level;
  }

  // One engine for the whole run: the SDKs, prefs and caches are its own, so the SDKs end
  // (and write their last analytics line) before it goes.
  engine::EngineDef def = DesktopEngineDef();
  if (hooks && hooks->renderSink) def.renderSink = hooks->renderSink;
  engine::Engine engine(std::move(def));
  ConfigureProcess(options);
  engine::PlayerPrefs::Load();
  // Comes after Load, so that the requested level replaces the stored one.
  if (options.level) engine::PlayerPrefs::SetInt("NowLevel", *options.level);

  constexpr double kFrame = kPlanFrameSeconds;
  std::optional<TouchBot> bot;
  std::optional<ReplaySource> source;
  // Rounding keeps a division that lands just under a whole number from losing a frame.
  long frames = std::lround(options.seconds / kFrame);
  // A given length can extend a replay or plan but not shorten it: 10 s is 600 frames, so a
  // 900-frame replay keeps its 900 and a 300-frame one runs on to 600.
  auto driverFrames = [&](long n) { frames = options.secondsGiven ? std::max(frames, n) : n; };
  if (replay) {
    driverFrames(replay->frames);
    source.emplace(*replay);
  } else if (options.bot) {
    // The bot's run ends with its levels; the length is only a bound.
    frames = std::lround((options.secondsGiven ? options.seconds
                                               : options.levels * (BotSession::kLevelSeconds + 30.0)) / kFrame);
  } else if (!options.touchPlan.empty()) {
    std::string why;
    auto plan = ParseTouchPlan(options.touchPlan, why);  // already checked by the option parser
    if (plan) {
      driverFrames(plan->Frames(kFrame));
      bot.emplace(std::move(*plan), kFrame);
    }
  }

  Replay recording;
  recording.seed = options.seed;
  // Read before play starts, so the recording holds the starting level even when no level option
  // was given.
  recording.level = engine::PlayerPrefs::GetInt("NowLevel", 1);

  long ran = 0;
  std::string endedBy = "seconds";  // with --until: the event, or the run's length
  {
    // Seeding comes before the scene is built, so random draws made while it loads repeat with the
    // same seed.
    engine::Random::InitState(options.seed);
    StartFrontEnd(engine, 1080, 1920);
    const RunStart runStart = RunStart::Now();
    if (hooks && hooks->started) hooks->started(engine);
    std::optional<Trace> trace;
    if (options.trace) trace.emplace(out);
    if (trace) trace->Observe(0, 0.0);
    std::optional<BotSession> session;
    if (options.bot) session.emplace(options.levels, out);
    FrameInput input;
    for (long f = 0; f < frames; ++f) {
      input.clear();
      if (source) source->BeforeFrame(f, input);
      if (session) session->BeforeFrame(input);
      if (bot) {
        bot->BeforeFrame(input);
        // The note carries the number of the tick about to run: ran is still 0 before the first
        // tick, and frame 0 is the start state observed above.
        if (trace && !bot->startedStep().empty())
          trace->Note(ran + 1, static_cast<double>(ran + 1) * kFrame, "touch", bot->startedStep());
      }
      ApplyInput(input);
      if (!options.recordFile.empty())
        for (const InputEvent& e : input) recording.events.emplace_back(f, e);
      RunFrame(engine, static_cast<float>(kFrame));
      // Raised before the checks that can end the loop, so the final tick is counted: a stop at f
      // = 99 reports 100 frames.
      ++ran;
      if (trace) trace->Observe(ran, static_cast<double>(ran) * kFrame);
      if (session && session->AfterFrame(static_cast<double>(ran) * kFrame)) break;
      if (!options.until.empty() && RunEventHappened(options.until, runStart)) {
        endedBy = options.until;
        break;
      }
      if (hooks && hooks->afterFrame && !hooks->afterFrame(ran)) break;
    }
    if (hooks && hooks->finished) hooks->finished(engine);
    nlohmann::json summary;
    summary["frames"] = ran;
    summary["sim_seconds"] = static_cast<double>(ran) * kFrame;
    if (!options.until.empty()) {
      summary["until"] = options.until;
      summary["ended_by"] = endedBy;
    }
    if (options.trace) summary["runners"] = Trace::RunnerSummary();
    if (options.hash) summary["hash"] = HashText(GameStateHash());
    out << engine::ToJsonText(summary) << std::endl;
  }
  // The scene goes before the SDKs, so that nothing it tears down reaches SDKs already shut down.
  engine.ResetScene();
  sdk::Services::Shutdown();

  if (!options.recordFile.empty()) {
    // Stores the ticks actually run, not the planned count, so a replay stops where this run did.
    recording.frames = ran;
    std::string why;
    if (!SaveReplay(recording, options.recordFile, why)) {
      std::cerr << "lockdown: --record " << why << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace app

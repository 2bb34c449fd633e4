#pragma once
// The headless runner: a fixed 1/60 s frame, no window, results as JSON lines on `out`.
#include <functional>
#include <memory>
#include <ostream>

#include "engine/core/engine.h"

#include "app/options.h"

namespace app {

// What another front end adds to a headless run (the screenshot front end renders with it).
struct HeadlessHooks {
  std::function<void(engine::Engine&)> started;  // after the game scene is loaded
  std::function<bool(long frame)> afterFrame;    // after each tick; false ends the run early
  std::function<void(engine::Engine&)> finished; // after the last tick, before the summary
  std::shared_ptr<engine::RenderSink> renderSink; // the run engine's sink instead of the null one
};

int RunHeadless(const Options& options, std::ostream& out, const HeadlessHooks* hooks = nullptr);

}  // namespace app

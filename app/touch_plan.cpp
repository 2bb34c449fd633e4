/*
 * Turns a comma-separated text plan into steps, then plays them as input events, one frame per
 * call. ParseTouchPlan checks syntax and total length; TouchBot holds the steps and a frame
 * counter, and BeforeFrame advances both. StepFrames supplies the length to the parser's limit, to
 * TouchPlan::Frames and to the bot, so they agree for the same frame length. BeforeFrame must be
 * called once per engine tick, since its calls are the bot's clock.
 */
#include "app/touch_plan.h"

#include "app/options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/decimal.h"
#include "engine/core/debug.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace app {
namespace {

// A point of the play field away from the screen's widgets (portrait 1080 x 1920 layout).
constexpr float kFieldX = 540.0f;
constexpr float kFieldY = 700.0f;

// `out` is written just on success, so a rejected step leaves the caller's value as it was.
bool ParseSeconds(const std::string& s, double& out) {
  double v = 0;
  if (!engine::ParseDecimal(s, v) || v < 0 || v > kMaxRunSeconds) return false;
  out = v;
  return true;
}

// Rounds to the nearest frame: at 1/60 s, 0.5 gives 30 frames and 0.005 gives 0, a step that takes
// no frame unless StepFrames raises it.
long FramesFor(double seconds, double frame) { return std::lround(seconds / frame); }

// Frames one step takes. A press always gets a frame of its own before its lift, however short
// the step, so no step leaves the finger down.
long StepFrames(const TouchStep& s, double frame) {
  switch (s.kind) {
    case TouchStep::Kind::Wait: return FramesFor(s.seconds, frame);
    // hold:1 at 1/60 s takes 61 frames: the press, 59 still frames, then the lift. hold:0 still
    // takes 2.
    case TouchStep::Kind::Hold:
    case TouchStep::Kind::Drag: return std::max(FramesFor(s.seconds, frame), 1L) + 1;
    case TouchStep::Kind::Tap: return 2;
    case TouchStep::Kind::Start:
    case TouchStep::Kind::Click: return 1;
  }
  return 1;
}

}  // namespace

std::optional<TouchPlan> ParseTouchPlan(const std::string& text, std::string& error) {
  TouchPlan plan;
  std::size_t start = 0;
  long planFrames = 0;
  const long maxFrames = FramesFor(kMaxRunSeconds, kPlanFrameSeconds);
  if (text.empty()) {
    error = "--touch needs a plan";
    return std::nullopt;
  }
  // The `<=` lets a trailing comma yield one last empty item, which is refused as a bad step, so
  // "tap," fails. When no comma is left, start moves past the size and ends the loop.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    start = comma == std::string::npos ? text.size() + 1 : comma + 1;
    // Splits at the first colon, so click:a:b names the widget "a:b". hasArg tells "tap:" from
    // "tap", and the former is refused.
    std::string head = item.substr(0, item.find(':'));
    std::string arg = item.find(':') == std::string::npos ? std::string() : item.substr(item.find(':') + 1);
    bool hasArg = item.find(':') != std::string::npos;
    TouchStep step{TouchStep::Kind::Wait, 0, {}};
    if (head == "start" && !hasArg) step.kind = TouchStep::Kind::Start;
    else if (head == "tap" && !hasArg) step.kind = TouchStep::Kind::Tap;
    else if ((head == "wait" || head == "hold" || head == "drag") && ParseSeconds(arg, step.seconds))
      step.kind = head == "wait" ? TouchStep::Kind::Wait : (head == "hold" ? TouchStep::Kind::Hold : TouchStep::Kind::Drag);
    else if (head == "click" && !arg.empty()) {
      step.kind = TouchStep::Kind::Click;
      step.name = arg;
    } else {
      error = "bad touch step '" + item + "' (start, wait:S, hold:S, drag:S, tap, click:NAME)";
      return std::nullopt;
    }
    plan.steps.push_back(step);
    // Checked as it grows, so a plan of endless steps is refused before it is all stored.
    planFrames += StepFrames(step, kPlanFrameSeconds);
    if (planFrames > maxFrames) {
      error = "the touch plan lasts longer than 86400 seconds";
      return std::nullopt;
    }
  }
  return plan;
}

// The plan start,wait:1,tap at 1/60 s is 1 + 60 + 2 = 63 frames.
long TouchPlan::Frames(double frame) const {
  long n = 0;
  for (const auto& s : steps) n += StepFrames(s, frame);
  return n;
}

TouchBot::TouchBot(TouchPlan plan, double frame) : plan_(std::move(plan)), frame_(frame) {
  if (!plan_.steps.empty()) NextStep();
}

void TouchBot::NextStep() {
  frameInStep_ = 0;
  // Past the last step stepFrames_ keeps its old value; BeforeFrame tests done() before using it.
  if (step_ < plan_.steps.size()) stepFrames_ = StepFrames(plan_.steps[step_], frame_);
}

std::string Describe(const TouchStep& s) {
  char buf[64];
  switch (s.kind) {
    case TouchStep::Kind::Start: return "start";
    case TouchStep::Kind::Tap: return "tap";
    case TouchStep::Kind::Click: return "click:" + s.name;
    case TouchStep::Kind::Wait: std::snprintf(buf, sizeof buf, "wait:%g", s.seconds); return buf;
    case TouchStep::Kind::Hold: std::snprintf(buf, sizeof buf, "hold:%g", s.seconds); return buf;
    case TouchStep::Kind::Drag: std::snprintf(buf, sizeof buf, "drag:%g", s.seconds); return buf;
  }
  return {};
}

// The step index moves on at the start of the following call, not after a step's last frame. A
// lone tap thus sends Down, then Up, both calls returning true, and the third call returns false.
bool TouchBot::BeforeFrame(FrameInput& out) {
  started_.clear();
  // Zero-length steps (wait:0) pass without taking a frame.
  while (!done() && frameInStep_ >= stepFrames_) {
    ++step_;
    NextStep();
  }
  if (done()) return false;
  const TouchStep& s = plan_.steps[step_];
  const engine::Vector2 at{kFieldX, kFieldY};
  const bool last = frameInStep_ + 1 == stepFrames_;
  if (frameInStep_ == 0) started_ = Describe(s);
  auto touch = [&](InputEvent::Kind kind, engine::Vector2 p) { out.push_back({kind, 0, p, {}}); };
  switch (s.kind) {
    case TouchStep::Kind::Start: out.push_back({InputEvent::Kind::Click, 0, {}, "StartButton"}); break;
    case TouchStep::Kind::Click: out.push_back({InputEvent::Kind::Click, 0, {}, s.name}); break;
    case TouchStep::Kind::Wait: break;
    case TouchStep::Kind::Tap:
    case TouchStep::Kind::Hold:
    case TouchStep::Kind::Drag:
      if (frameInStep_ == 0) {
        touch(InputEvent::Kind::Down, at);
        fingerDown_ = true;
        wiggle_ = 0;
      } else if (last) {
        touch(InputEvent::Kind::Up, at);
        fingerDown_ = false;
      } else if (s.kind == TouchStep::Kind::Drag) {
        // A small back-and-forth keeps the finger moving every frame.
        wiggle_ = wiggle_ == 0 ? 3 : -wiggle_;
        // x runs 543, 537, 543 and so on around 540; the lift comes back to 540.
        touch(InputEvent::Kind::Move, {at.x + static_cast<float>(wiggle_), at.y});
      }
      break;
  }
  ++frameInStep_;
  return true;
}

}  // namespace app

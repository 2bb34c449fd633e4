#pragma once
// A scripted touch plan for headless play: comma-separated steps
//   start      press the start control
//   wait:S     do nothing for S seconds
//   hold:S     finger down and still for S seconds, then lifted
//   drag:S     finger down and moving for S seconds, then lifted
//   tap        finger down for one frame, then lifted
//   click:NAME click the named widget
#include <optional>
#include <string>
#include <vector>

#include "app/frame_input.h"

namespace app {

// The fixed frame a plan's length is counted in (the headless runner's frame). A plan may last at
// most kMaxRunSeconds of these frames, as a run may.
inline constexpr double kPlanFrameSeconds = 1.0 / 60.0;

struct TouchStep {
  enum class Kind { Start, Wait, Hold, Drag, Tap, Click } kind;
  double seconds = 0;  // wait, hold, drag
  std::string name;    // click
};

struct TouchPlan {
  std::vector<TouchStep> steps;
  // Frames the plan takes at a fixed frame of `frame` seconds.
  long Frames(double frame) const;
};

// Empty optional with `error` set when the plan is malformed or too long.
std::optional<TouchPlan> ParseTouchPlan(const std::string& text, std::string& error);

// Feeds one plan into the engine frame by frame.
class TouchBot {
 public:
  TouchBot(TouchPlan plan, double frame);
  // Called before each engine tick with the frame's input to add to; false once the plan is done.
  bool BeforeFrame(FrameInput& out);
  // The same, feeding the frame's input into the current engine at once.
  bool BeforeFrame() {
    FrameInput in;
    const bool more = BeforeFrame(in);
    ApplyInput(in);
    return more;
  }
  bool done() const { return step_ >= plan_.steps.size(); }
  // The step that began in the last BeforeFrame ("start", "drag:40", ...), else empty.
  const std::string& startedStep() const { return started_; }

 private:
  void NextStep();
  TouchPlan plan_;
  double frame_;
  std::size_t step_ = 0;
  long frameInStep_ = 0;
  long stepFrames_ = 0;
  bool fingerDown_ = false;
  int wiggle_ = 0;
  std::string started_;
};

std::string Describe(const TouchStep& s);

}  // namespace app

#pragma once
// One frame's input as a driver (a touch plan, a replay, the bot, a window) hands it to the
// engine: raw touch events and presses of named widgets, applied before the frame's tick.
#include <string>
#include <vector>

#include "engine/core/vector.h"

namespace app {

struct InputEvent {
  enum class Kind { Down, Move, Up, Cancel, Click } kind = Kind::Down;
  int finger = 0;
  engine::Vector2 position;  // screen pixels, origin bottom left (touch kinds)
  std::string name;          // the widget (Click)
};

using FrameInput = std::vector<InputEvent>;

// Feeds the events into the current engine in order. A press of a widget that is not there to
// press is logged as a warning and skipped, as a tap on empty glass would be.
void ApplyInput(const FrameInput& input);

}  // namespace app

#pragma once
// The desktop front end: the game in a window, driven by the real frame clock and the mouse.
#include <ostream>

#include "app/options.h"

namespace app {

// Plays until the window closes (Escape), or for --seconds when given; a --touch plan, when
// given, drives the game one step per drawn frame as the mouse would. On exit prints one JSON
// line of frame figures: frames, mean and 95th-percentile frame time, the renderer's CPU time and
// draw calls per frame. Returns -1 without running when no window can be opened.
int RunWindow(const Options& options, std::ostream& out);

}  // namespace app

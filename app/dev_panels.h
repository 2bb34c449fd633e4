#pragma once
// The game's sections of the desktop developer overlay: the phase, the main runner, each guard's
// state and check type, and toggles that draw the route (coloured by leg kind) and the guards'
// patrol points.
#include "platform/window/dev_overlay.h"

namespace app {

void AddGamePanels(platform::DevOverlay& overlay);

}  // namespace app

#pragma once
// Process and scene set-up shared by every front end.
#include "app/options.h"
#include "engine/core/engine.h"

namespace app {

// Data folder, log echo, prefs store, component types, and the local SDKs with the run's
// simulated settings.
void ConfigureProcess(const Options& options);
// Screen size, the SDK pump in the frame, and the game scene ("Scene/Game").
void StartFrontEnd(engine::Engine& engine, int screenWidth, int screenHeight);

}  // namespace app

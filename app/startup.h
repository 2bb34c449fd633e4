#pragma once
// Process and scene set-up shared by every front end.
#include "app/options.h"
#include "engine/core/engine.h"

namespace app {

// The engine of a desktop or headless run: files on disk, the system clock, no renderer (a window
// front end sets its own sink).
engine::EngineDef DesktopEngineDef();
// Data folder, log echo, prefs store, component types, and the local SDKs with the run's
// simulated settings.
// Needs the run's engine to be current.
void ConfigureProcess(const Options& options);
// Screen size and the game scene ("Scene/Game"), built in `engine`, which must be the current one.
void StartFrontEnd(engine::Engine& engine, int screenWidth, int screenHeight);
// One frame of `dt` seconds: the engine's tick, then the SDK pump. SDK events thus arrive between
// frames, and what they leave for the game (a reward) shows in the next frame's updates.
void RunFrame(engine::Engine& engine, float dt);

}  // namespace app

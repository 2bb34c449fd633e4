#pragma once
// The screenshot front end: a headless run (same frames, touches and output as --headless) that
// renders its last frame offscreen with the OpenGL ES renderer and writes it as a PNG.
#include <ostream>

#include "app/options.h"

namespace app {

// 0 when the picture was written; 1 when it could not be (no GL context, unwritable file) or
// the --until event never came (the last frame is written all the same).
int RunScreenshot(const Options& options, std::ostream& out);

}  // namespace app

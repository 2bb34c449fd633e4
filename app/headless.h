#pragma once
// The headless runner: a fixed 1/60 s frame, no window, results as JSON lines on `out`.
#include <ostream>

#include "app/options.h"

namespace app {

int RunHeadless(const Options& options, std::ostream& out);

}  // namespace app

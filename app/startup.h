#pragma once
// Process set-up shared by every front end: data folder, log echo, type registration.
#include "app/options.h"

namespace app {

void ConfigureProcess(const Options& options);

}  // namespace app

#include "platform/web/web_clock.h"

#include <emscripten.h>

#include <cmath>

namespace {

EM_JS(double, ld_date_now, (), { return Date.now(); });

}  // namespace

namespace platform {

std::int64_t WebClock::UnixMillis() { return static_cast<std::int64_t>(std::floor(ld_date_now())); }

double WebClock::MonotonicSeconds() { return emscripten_get_now() / 1000.0; }

}  // namespace platform

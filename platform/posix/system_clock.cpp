/*
 * Reads the standard chrono clocks: calendar time is cut to whole milliseconds, while steady
 * seconds have an arbitrary start, so compare only their differences.
 */
#include "platform/posix/system_clock.h"

#include <chrono>

namespace platform {

std::int64_t SystemClock::UnixMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform

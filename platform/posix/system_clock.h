#pragma once
// The machine's clocks: the calendar clock for time stamps, the steady clock for intervals.
#include "engine/core/clock.h"

namespace platform {

class SystemClock final : public engine::Clock {
 public:
  std::int64_t UnixMillis() override;
  double MonotonicSeconds() override;
};

}  // namespace platform

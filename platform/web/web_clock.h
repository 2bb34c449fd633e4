#pragma once
// The browser's clocks: Date.now() for time stamps, performance.now() for intervals.
#include "engine/core/clock.h"

namespace platform {

class WebClock final : public engine::Clock {
 public:
  std::int64_t UnixMillis() override;
  double MonotonicSeconds() override;
};

}  // namespace platform

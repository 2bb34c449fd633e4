#pragma once
// The seam to the wall clock: real time for time stamps and for a front end's frame length.
// Headless runs and tests use a fixed clock so that nothing depends on when they ran.
#include <cstdint>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since 1970-01-01 UTC.
  virtual std::int64_t UnixMillis() = 0;
  // Seconds on a clock that never goes back, from an arbitrary start.
  virtual double MonotonicSeconds() = 0;
};

// Stands still until moved: the default of an engine built without a platform.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::int64_t unixMillis = 0) : millis_(unixMillis) {}
  std::int64_t UnixMillis() override { return millis_; }
  double MonotonicSeconds() override { return seconds_; }
  // Ignored unless 0 <= seconds < 1e9 (also rejects NaN).
  void Advance(double seconds) {
    if (!(seconds >= 0 && seconds < 1e9)) return;
    seconds_ += seconds;
    millis_ += static_cast<std::int64_t>(seconds * 1000.0);
  }

 private:
  std::int64_t millis_;
  double seconds_ = 0;
};

}  // namespace engine

/*
 * Subtracts the stored reading from a new one; a non-finite reading counts one nominal frame and
 * is not stored.
 */
#include "app/frame_clock.h"

#include <cmath>

namespace app {

double FrameClock::Advance(double nowMs) {
  if (paused_) return 0;
  if (!std::isfinite(nowMs)) return kNominalFrame;
  double dt = hasLast_ ? (nowMs - lastMs_) / 1000.0 : kNominalFrame;
  lastMs_ = nowMs;
  hasLast_ = true;
  return dt >= 0 ? dt : kNominalFrame;
}

void FrameClock::Resume() {
  paused_ = false;
  hasLast_ = false;
}

}  // namespace app

/*
 * Evaluates easing curves in double, after returning the end values directly so that no rounding
 * can disturb them.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine {

float EaseValue(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  const double x = t;
  double v = x;
  switch (ease) {
    case Ease::Linear: v = x; break;
    case Ease::InQuad: v = x * x; break;
    case Ease::OutQuad: v = x * (2.0 - x); break;
    // Two half-parabolas meeting at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::InOutQuad: v = x < 0.5 ? 2.0 * x * x : 1.0 - 2.0 * (1.0 - x) * (1.0 - x); break;
    case Ease::OutCubic: {
      double u = 1.0 - x;
      v = 1.0 - u * u * u;
      break;
    }
    case Ease::Flash: {
      // About 0.999, the value the undivided curve would reach at x = 1.
      static const double kNorm = 1.0 - std::exp2(-10.0);
      v = (1.0 - std::exp2(-10.0 * x)) / kNorm;
      break;
    }
  }
  return static_cast<float>(v);
}

}  // namespace engine

#pragma once
// Easing curves: map a tween's normalised time (0..1) to its normalised progress (0..1).
namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,  // the default of every tween that sets none (shakes excepted: they are linear)
  InOutQuad,
  OutCubic,
  // Our own quick settle: (1 - 2^(-10 t)) / (1 - 2^(-10)). It covers 87.5% of the way by
  // t = 0.3 and 99% by t = 0.67, never overshoots, and is exactly 0 at 0 and 1 at 1.
  Flash,
};

// Progress of `ease` at normalised time t; t is clamped to [0, 1] (NaN reads as 0). Every
// curve gives exactly 0 at 0 and exactly 1 at 1.
float EaseValue(Ease ease, float t);

}  // namespace engine

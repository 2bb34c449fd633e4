/*
 * Keeps the value within its bounds and mirrors it into the anchors of the fill and handle.
 * Accepted bound changes pass through SetValue, so clamping and visuals follow in one place.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/mathf.h"

namespace engine {
namespace {
float ClampBetween(float v, float a, float b) { return a <= b ? Mathf::Clamp(v, a, b) : Mathf::Clamp(v, b, a); }
}  // namespace

void Slider::SetValue(float v) {
  if (std::isnan(v)) return;
  value_ = ClampBetween(v, min_, max_);
  UpdateVisuals();
}

void Slider::SetMinValue(float v) {
  if (!std::isfinite(v)) return;
  min_ = v;
  SetValue(value_);
}

void Slider::SetMaxValue(float v) {
  if (!std::isfinite(v)) return;
  max_ = v;
  SetValue(value_);
}

float Slider::normalizedValue() const {
  if (min_ == max_) return 0.0f;
  // Reversed bounds work too: min 10, max 0 and value 7.5 give -2.5 / -10 = 0.25.
  return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  if (RectTransform* f = fillRect.Get()) {
    f->anchorMin.x = 0.0f;
    f->anchorMax.x = n;
  }
  if (RectTransform* h = handleRect.Get()) {
    h->anchorMin.x = n;
    h->anchorMax.x = n;
  }
}

}  // namespace engine

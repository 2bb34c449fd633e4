#pragma once
// A value bar. Display only: pointers do not drag it.
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Slider : public Behaviour {
 public:
  float value() const { return value_; }
  // Clamped into [minValue, maxValue] (either order); NaN is ignored.
  void SetValue(float v);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // Non-finite bounds are ignored; the value is clamped again.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  // Where the value lies between the bounds, 0..1; 0 when they coincide.
  float normalizedValue() const;

  // Optional visuals: the fill's right anchor and the handle's anchors follow the value.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  void Awake() override { UpdateVisuals(); }

 private:
  void UpdateVisuals();
  float value_ = 0.0f;
  float min_ = 0.0f;
  float max_ = 1.0f;
};

}  // namespace engine

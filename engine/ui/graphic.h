#pragma once
// Base of the drawn widgets (Image, Text): a colour and whether the widget catches pointers.
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/fadeable.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour, public Fadeable {
 public:
  Color color = Color::white();
  Color& fadeColor() override { return color; }
  // Caught by pointer hit tests (EventSystem) while the widget is active and enabled; the
  // alpha of `color` does not matter, so an invisible full-screen image still blocks touches.
  bool raycastTarget = true;

  // The widget's rectangle on the same object; null when the object has none (then the
  // widget is neither laid out, drawn nor hit).
  Ref<RectTransform> rectTransform() const;
};

}  // namespace engine

/*
 * Derives a canvas's scale and size from the shared screen size, and lists the canvas with the
 * UiSystem while it is enabled. Nothing is cached, so a new screen size or reference resolution
 * shows in the next call.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Canvas::scaleFactor() const {
  const Vector2 screen = screenSize();
  const Vector2 ref = referenceResolution;
  // The negated comparisons also catch a NaN reference, which `<= 0` would let through to the
  // logarithms.
  if (!(ref.x > 0.0f) || !(ref.y > 0.0f)) return 1.0f;
  const double m = (matchWidthOrHeight >= 0.0f && matchWidthOrHeight <= 1.0f) ? matchWidthOrHeight
                   : (matchWidthOrHeight > 1.0f ? 1.0 : 0.0);  // NaN reads as 0
  // Blended in log space, so 0.5 on a screen twice as tall as wide scales by the geometric mean.
  const double lw = std::log2(static_cast<double>(screen.x) / ref.x);
  const double lh = std::log2(static_cast<double>(screen.y) / ref.y);
  // With a 2160 × 1920 screen, a 1080 × 1920 reference and m = 0.5, lw is 1 and lh is 0, giving
  // 2^0.5, about 1.414.
  return static_cast<float>(std::exp2(lw + (lh - lw) * m));
}

Vector2 Canvas::size() const {
  const float s = scaleFactor();
  return screenSize() / s;
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::SetScreenSize(int width, int height) { UI::SetScreenSize(width, height); }
Vector2 Canvas::screenSize() { return UI::screenSize(); }

void Canvas::OnEnable() { UI::Sys().AddCanvas(*this); }

void Canvas::OnDisable() {
  if (!Engine::HasCurrent()) return;
  if (UiSystem* s = Engine::Current().Find<UiSystem>()) s->RemoveCanvas(*this);
}

}  // namespace engine

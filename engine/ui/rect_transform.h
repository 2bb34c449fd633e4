#pragma once
// Rectangles of the screen widgets, laid out relative to their parent's rectangle.
//
// Units are canvas units (the reference resolution's pixels); screen positions are pixels
// with the origin at the bottom left, like touches. A widget's scale is its object's
// Transform local scale (x and y); the Transform's position and rotation play no part in the
// layout, which comes only from the fields below.
#include "engine/core/component.h"
#include "engine/core/vector.h"

namespace engine {

class Canvas;
class GameObject;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower left corner
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  // Edges included; an empty or negative rectangle contains nothing.
  bool Contains(Vector2 p) const {
    return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  bool operator==(const Rect&) const = default;
};

// Where a rectangle sits on the screen: its pivot's screen position and the screen pixels per
// canvas unit on each axis (the canvas scale times every scale up the chain).
struct ScreenFrame {
  Vector2 pivot;
  Vector2 scale{1, 1};
  Rect rect;  // in the widget's own units, relative to its pivot
  // The rectangle in screen pixels (flipped back to positive size under negative scales).
  Rect ScreenRect() const;
};

class RectTransform final : public Component {
 public:
  // Fractions (0..1) of the parent's rectangle that the corners are tied to.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  // The pivot's offset from the anchor reference point (the anchors' rectangle at `pivot`).
  Vector2 anchoredPosition;
  // Size beyond the anchors' rectangle: the size itself when both anchors coincide.
  Vector2 sizeDelta{100.0f, 100.0f};
  // Point of the rectangle that is placed, scaled and reported as the origin, as fractions.
  Vector2 pivot{0.5f, 0.5f};

  // The rectangle in its own units relative to the pivot. Needs the parent's size: outside a
  // canvas the parent counts as 0 × 0. The root canvas's rectangle is the canvas size.
  Rect rect() const;
  // Screen placement through the parents up to the root canvas; false when the object is not
  // under a canvas or an object on the way has no RectTransform.
  bool GetScreenFrame(ScreenFrame& out) const;
  // Screen rectangle in pixels; an empty rectangle when there is no frame.
  Rect screenRect() const;

  // The frame of a child laid out in `parent`.
  static ScreenFrame ChildFrame(const ScreenFrame& parent, const RectTransform& child, Vector2 localScale);
  // Frame of any object under a canvas (see GetScreenFrame).
  static bool FrameOf(const GameObject& go, ScreenFrame& out);
};

}  // namespace engine

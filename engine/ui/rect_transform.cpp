/*
 * Computes where widgets lie on the screen. FrameOf climbs recursively to the root canvas, takes
 * its frame from the canvas size and scale, and applies ChildFrame once per level on the way back
 * down. rect() and screenRect() both read the resulting frame, which is recomputed on each call,
 * so changes to anchors, parents or scales need no invalidation.
 */
#include "engine/ui/rect_transform.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

Rect ScreenFrame::ScreenRect() const {
  float x0 = pivot.x + scale.x * rect.x;
  float x1 = pivot.x + scale.x * (rect.x + rect.width);
  float y0 = pivot.y + scale.y * rect.y;
  float y1 = pivot.y + scale.y * (rect.y + rect.height);
  // A negative scale mirrors the corners: pivot.x 100, scale.x -2 and a rect from -10 to 30 give
  // x0 = 120 and x1 = 40, swapped to 40 and 120.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // A rectangle with a negative size in its own units stays empty whatever the scale.
  if (!(rect.width > 0) || !(rect.height > 0)) return Rect(x0, y0, 0, 0);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

ScreenFrame RectTransform::ChildFrame(const ScreenFrame& parent, const RectTransform& child, Vector2 localScale) {
  const Rect& pr = parent.rect;
  const Vector2 span = child.anchorMax - child.anchorMin;
  // Anchors 0 and 1 in a parent 1080 wide with sizeDelta.x -40 give 1040, a 20-unit margin on each
  // side when centred. Equal anchors make the span 0 and leave sizeDelta alone.
  const float w = pr.width * span.x + child.sizeDelta.x;
  const float h = pr.height * span.y + child.sizeDelta.y;
  // The anchor reference point, in the parent's units relative to the parent's pivot.
  const Vector2 ref{pr.x + pr.width * (child.anchorMin.x + span.x * child.pivot.x),
                    pr.y + pr.height * (child.anchorMin.y + span.y * child.pivot.y)};
  const Vector2 p = ref + child.anchoredPosition;
  ScreenFrame f;
  f.rect = Rect(-child.pivot.x * w, -child.pivot.y * h, w, h);
  // The offset uses the parent's scale only; the child's own scale enters below and so resizes it
  // around its pivot without moving the pivot.
  f.pivot = parent.pivot + Vector2::Scale(parent.scale, p);
  f.scale = Vector2::Scale(parent.scale, localScale);
  return f;
}

namespace {
void RootFrame(const Canvas& c, ScreenFrame& out) {
  const Vector2 size = c.size();
  const float s = c.scaleFactor();
  out.rect = Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
  // The root pivot is the screen centre, so the rectangle centred on it covers the screen from
  // 0,0.
  out.pivot = Canvas::screenSize() * 0.5f;
  out.scale = Vector2(s, s);
}
}  // namespace

bool RectTransform::FrameOf(const GameObject& go, ScreenFrame& out) {
  // A nested canvas falls through and is laid out like any other child, so it needs a
  // RectTransform of its own.
  if (Canvas* c = go.GetComponent<Canvas>().Get(); c && c->isRootCanvas()) {
    RootFrame(*c, out);
    return true;
  }
  Transform* parent = go.transform().parent();
  if (!parent) return false;
  ScreenFrame pf;
  if (!FrameOf(parent->gameObject(), pf)) return false;
  RectTransform* rt = go.GetComponent<RectTransform>().Get();
  if (!rt) return false;
  Vector3 s = go.transform().localScale();
  out = ChildFrame(pf, *rt, Vector2(s.x, s.y));
  return true;
}

bool RectTransform::GetScreenFrame(ScreenFrame& out) const { return FrameOf(gameObject(), out); }

Rect RectTransform::rect() const {
  ScreenFrame f;
  if (GetScreenFrame(f)) return f.rect;
  return Rect(-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y);
}

Rect RectTransform::screenRect() const {
  ScreenFrame f;
  if (!GetScreenFrame(f)) return Rect();
  return f.ScreenRect();
}

Ref<RectTransform> Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

}  // namespace engine

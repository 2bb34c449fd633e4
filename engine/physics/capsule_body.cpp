/*
 * Each setter leaves the old value in place when CheckFinite refuses the new one; otherwise it
 * stores it, then calls ShapeChanged.
 */
#include "engine/physics/capsule_body.h"

namespace engine {

void CapsuleBody::SetCenter(Vector3 c) {
  if (!CheckFinite(c, "center")) return;
  center_ = c;
  ShapeChanged();
}

void CapsuleBody::SetRadius(float r) {
  if (!CheckFinite(r, "radius")) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleBody::SetHeight(float h) {
  if (!CheckFinite(h, "height")) return;
  height_ = h;
  ShapeChanged();
}

}  // namespace engine

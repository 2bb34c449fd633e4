/*
 * Setters store a value only after it passes the finite check, then call ShapeChanged; BuildShape
 * derives the world box from the transform and these fields.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

void BoxCollider::SetCenter(Vector3 c) {
  if (!CheckFinite(c, "center")) return;
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 s) {
  if (!CheckFinite(s, "size")) return;
  size_ = s;
  ShapeChanged();
}

physics::WorldShape BoxCollider::BuildShape(const Transform& t) const {
  Quaternion q = t.rotation();
  Vector3 axes[3] = {(q * Vector3::right()).normalized(), (q * Vector3::up()).normalized(),
                     (q * Vector3::forward()).normalized()};
  Vector3 s = t.lossyScale();
  // Magnitudes keep half extents non-negative under mirroring: size 2 at scale -3 gives 3.
  Vector3 half{std::fabs(size_.x * s.x) * 0.5f, std::fabs(size_.y * s.y) * 0.5f, std::fabs(size_.z * s.z) * 0.5f};
  return physics::WorldShape::Box(t.TransformPoint(center_), axes, half);
}

}  // namespace engine

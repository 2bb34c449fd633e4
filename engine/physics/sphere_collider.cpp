/*
 * Keeps a sphere's local centre and radius, where a value failing CheckFinite leaves the old one,
 * and builds its world shape.
 */
#include "engine/physics/sphere_collider.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

void SphereCollider::SetCenter(Vector3 c) {
  if (!CheckFinite(c, "center")) return;
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  if (!CheckFinite(r, "radius")) return;
  radius_ = r;
  ShapeChanged();
}

physics::WorldShape SphereCollider::BuildShape(const Transform& t) const {
  Vector3 s = t.lossyScale();
  // The largest axis scale counts, sign dropped: (1, -3, 2) gives 3.
  float scale = std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
  return physics::WorldShape::Sphere(t.TransformPoint(center_), std::fabs(radius_) * scale);
}

}  // namespace engine

/*
 * Accepts only axis indices 0 to 2, reporting others without touching the shape, and hands the
 * axis with the inherited capsule fields to CapsuleShape, which returns the world shape.
 */
#include "engine/physics/capsule_collider.h"

#include <string>

#include "engine/core/fault.h"
#include "engine/core/transform.h"

namespace engine {

void CapsuleCollider::SetDirection(int d) {
  if (d < 0 || d > 2) {
    ReportFault(gameObject().name(), "CapsuleCollider on '" + gameObject().name() + "': direction " + std::to_string(d) +
                                         " is not 0 (x), 1 (y) or 2 (z); it stays " + std::to_string(direction_));
    return;
  }
  direction_ = d;
  ShapeChanged();
}

physics::WorldShape CapsuleCollider::BuildShape(const Transform& t) const {
  return physics::CapsuleShape(t, center_, radius_, height_, direction_, false);
}

}  // namespace engine

#pragma once
// A sphere of `radius` around `center` (local space). Under non-uniform scale it stays a sphere,
// its radius scaled by the largest scale component.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  float radius() const { return radius_; }
  // A negative radius acts as its magnitude; a non-finite one is refused with a warning.
  void SetRadius(float r);

 protected:
  physics::WorldShape BuildShape(const Transform& t) const override;
  Vector3 ShapeCenter() const override { return center_; }

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

}  // namespace engine

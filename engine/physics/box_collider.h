#pragma once
// A box of `size` centred at `center`, both in the transform's local space.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  Vector3 size() const { return size_; }
  // Negative components act as their magnitude; non-finite values are refused with a warning.
  void SetSize(Vector3 s);

 protected:
  physics::WorldShape BuildShape(const Transform& t) const override;
  Vector3 ShapeCenter() const override { return center_; }

 private:
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 1};
};

}  // namespace engine

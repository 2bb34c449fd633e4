#pragma once
// A capsule around `center` (local space): `height` is the full length including both caps,
// along the local axis `direction` (0 = x, 1 = y, 2 = z). A height below twice the radius makes
// it a sphere.
#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  // Values other than 0, 1 and 2 are refused with a warning.
  void SetDirection(int d);

 protected:
  physics::WorldShape BuildShape(const Transform& t) const override;

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine

#pragma once
// What capsule-shaped colliders share: a capsule around `center` (local space) whose `height` is
// the full length including both caps. A height below twice the radius makes it a sphere.
// Non-finite values are refused with a warning naming the object.
#include "engine/physics/collider.h"

namespace engine {

class CapsuleBody : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);

 protected:
  CapsuleBody() = default;
  Vector3 ShapeCenter() const final { return center_; }
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

}  // namespace engine

#pragma once
// A character's collision body: an upright capsule (along world y whatever the rotation) around
// `center`. It is always a body for trigger volumes, with or without a Rigidbody; disabling it
// removes it from queries and triggers. There is no movement solver: characters are moved by
// their transforms.
#include "engine/physics/collider.h"

namespace engine {

class CharacterController final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);

 protected:
  physics::WorldShape BuildShape(const Transform& t) const override;

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

}  // namespace engine

#pragma once
// A capsule along the local axis `direction` (0 = x, 1 = y, 2 = z).
#include "engine/physics/capsule_body.h"

namespace engine {

class CapsuleCollider final : public CapsuleBody {
 public:
  int direction() const { return direction_; }
  // Values other than 0, 1 and 2 are refused with a warning.
  void SetDirection(int d);

 protected:
  physics::WorldShape BuildShape(const Transform& t) const override;

 private:
  int direction_ = 1;
};

}  // namespace engine

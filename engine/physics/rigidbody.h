#pragma once
// Marks an object's colliders (its own and its descendants') as one body, so trigger volumes
// report them. Nothing is simulated: the fields are kept for templates and game code.
#include <cstdint>

#include "engine/core/component.h"

namespace engine {

class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  bool isKinematic = false;
  bool useGravity = true;

  // Changes whenever a Rigidbody is created or destroyed anywhere; the physics world compares it
  // to know when to look up its colliders' bodies again.
  static std::uint64_t Generation() { return generation_; }

 private:
  static inline std::uint64_t generation_ = 0;
};

}  // namespace engine

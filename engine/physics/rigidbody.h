#pragma once
// Marks an object's colliders (its own and its descendants') as one body, so trigger volumes
// report them. Creating or destroying one tells the physics world to look its colliders'
// bodies up again. Nothing is simulated: the fields are kept for templates and game code.
#include <cstdint>

#include "engine/core/component.h"

namespace engine {

class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  bool isKinematic = false;
  bool useGravity = true;
};

}  // namespace engine

#include "engine/physics/rigidbody.h"

namespace engine {
Rigidbody::Rigidbody() { ++generation_; }
Rigidbody::~Rigidbody() { ++generation_; }

}  // namespace engine

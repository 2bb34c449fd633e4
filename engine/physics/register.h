#pragma once
// Template names of the physics components: "BoxCollider", "SphereCollider", "CapsuleCollider",
// "CharacterController" and "Rigidbody", with their fields under the commercial engine's script
// names (center, size, radius, height, direction, isTrigger, enabled; isKinematic, useGravity).
#include "engine/assets/type_registry.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& r);

}  // namespace engine

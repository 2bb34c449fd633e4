#pragma once
// A character's collision body: an upright capsule (along world y whatever the rotation) around
// `center`. It is always a body for trigger volumes, with or without a Rigidbody; disabling it
// removes it from queries and triggers. There is no movement solver: characters are moved by
// their transforms.
#include "engine/physics/capsule_body.h"

namespace engine {

class CharacterController final : public CapsuleBody {
 protected:
  physics::WorldShape BuildShape(const Transform& t) const override;
};

}  // namespace engine

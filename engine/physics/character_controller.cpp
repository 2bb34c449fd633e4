/*
 * The capsule's axis is fixed to local y, and the upright flag discards rotation.
 */
#include "engine/physics/character_controller.h"

#include "engine/core/transform.h"

namespace engine {

physics::WorldShape CharacterController::BuildShape(const Transform& t) const {
  return physics::CapsuleShape(t, center_, radius_, height_, 1, true);
}

}  // namespace engine

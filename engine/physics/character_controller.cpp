#include "engine/physics/character_controller.h"

#include "engine/core/transform.h"

namespace engine {

void CharacterController::SetCenter(Vector3 c) {
  if (!CheckFinite(c, "center")) return;
  center_ = c;
  ShapeChanged();
}

void CharacterController::SetRadius(float r) {
  if (!CheckFinite(r, "radius")) return;
  radius_ = r;
  ShapeChanged();
}

void CharacterController::SetHeight(float h) {
  if (!CheckFinite(h, "height")) return;
  height_ = h;
  ShapeChanged();
}

physics::WorldShape CharacterController::BuildShape(const Transform& t) const {
  return physics::CapsuleShape(t, center_, radius_, height_, 1, true);
}

}  // namespace engine

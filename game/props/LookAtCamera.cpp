/*
 * Aims at a point one unit ahead along the camera's own facing, so the object parallels the view
 * instead of facing the camera's position.
 */
#include "game/props/LookAtCamera.h"

#include "engine/render/camera.h"

void LookAtCamera::LateUpdate() {
  engine::Quaternion q = engine::Camera::main()->transform().rotation();
  engine::Transform& t = transform();
  t.LookAt(t.position() + q * engine::Vector3::forward(), q * engine::Vector3::up());
}

void LookAtCamera::Register(engine::TypeRegistry& r) { r.Component<LookAtCamera>("LookAtCamera"); }

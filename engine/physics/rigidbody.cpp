#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_world.h"

namespace engine {
namespace {
void BodiesChanged() {
  // No world yet means no collider has looked a body up.
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->RigidbodiesChanged();
}
}  // namespace

Rigidbody::Rigidbody() { BodiesChanged(); }
Rigidbody::~Rigidbody() { BodiesChanged(); }

}  // namespace engine

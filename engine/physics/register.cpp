/*
 * Gives the type registry the physics components and a way to set each named property. Collider
 * values pass through the components' own setters, so a change is handled there rather than
 * written past them. Two helper templates bind what several colliders share, and
 * RegisterPhysicsTypes adds what is particular to each.
 */
#include "engine/physics/register.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
namespace {

// T needs no particular base class here, just SetIsTrigger and SetEnabled.
template <class T>
ComponentBinder<T>& ColliderFields(ComponentBinder<T>& b) {
  // The word template is required because b's type depends on T; without it the < would parse as a
  // comparison.
  b.template Property<bool>("isTrigger", [](T& c, const bool& v) { c.SetIsTrigger(v); });
  b.template Property<bool>("enabled", [](T& c, const bool& v) { c.SetEnabled(v); });
  return b;
}

template <class T>
void CapsuleLikeFields(ComponentBinder<T>& b) {
  b.template Property<Vector3>("center", [](T& c, const Vector3& v) { c.SetCenter(v); });
  b.template Property<float>("radius", [](T& c, const float& v) { c.SetRadius(v); });
  b.template Property<float>("height", [](T& c, const float& v) { c.SetHeight(v); });
}

}  // namespace

void RegisterPhysicsTypes(TypeRegistry& r) {
  auto box = r.Component<BoxCollider>("BoxCollider");
  box.Property<Vector3>("center", [](BoxCollider& c, const Vector3& v) { c.SetCenter(v); });
  box.Property<Vector3>("size", [](BoxCollider& c, const Vector3& v) { c.SetSize(v); });
  ColliderFields(box);

  auto sphere = r.Component<SphereCollider>("SphereCollider");
  sphere.Property<Vector3>("center", [](SphereCollider& c, const Vector3& v) { c.SetCenter(v); });
  sphere.Property<float>("radius", [](SphereCollider& c, const float& v) { c.SetRadius(v); });
  ColliderFields(sphere);

  auto capsule = r.Component<CapsuleCollider>("CapsuleCollider");
  CapsuleLikeFields(capsule);
  capsule.Property<int>("direction", [](CapsuleCollider& c, const int& v) { c.SetDirection(v); });
  ColliderFields(capsule);

  auto controller = r.Component<CharacterController>("CharacterController");
  CapsuleLikeFields(controller);
  ColliderFields(controller);

  // Both flags bind straight to their members: they are plain public fields, with no setter that
  // has to run on a change.
  r.Component<Rigidbody>("Rigidbody")
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity);
}

}  // namespace engine

#pragma once
// Base of every collision shape. A collider takes part in ray casts, overlaps and trigger reports
// while it is enabled on an active object: OnEnable registers it with the physics world of the
// current engine and OnDisable (or destruction) removes it, so a disabled collider or one on a
// deactivated object is simply absent.
//
// Shapes follow their transform's world position, rotation and lossy scale. Changing a shape
// parameter takes effect at the next query; moving the transform takes effect at the next sync
// (every query while Physics::autoSyncTransforms() is on, and every physics step).
#include <string>

#include "engine/core/component.h"
#include "engine/core/fault.h"
#include "engine/core/game_object.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/shapes.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  // A trigger reports overlaps with bodies instead of blocking; rays still hit it unless the
  // query asks to ignore triggers.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // The Rigidbody on this object or the nearest ancestor that has one; null when there is none.
  Ref<Rigidbody> attachedRigidbody() const;

  // World-space box around the shape; zero-sized at the origin while the collider is disabled
  // or its object inactive. (A plain box type of physics' own: the render module's Bounds
  // would make physics depend on render.)
  physics::Aabb bounds() const;

  // Casts a ray against this collider only, ignoring layers and every other collider. Same
  // rules as Physics::Raycast: `direction` need not be unit length; a zero or non-finite
  // direction, a negative maxDistance or a ray starting inside the shape gives no hit.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) const;

  // The shape as it stands in the world right now (from the live transform).
  physics::WorldShape ComputeWorldShape() const { return BuildShape(transform()); }

  void OnEnable() final;
  void OnDisable() final;

 protected:
  Collider() = default;
  virtual physics::WorldShape BuildShape(const Transform& t) const = 0;
  // The local point BuildShape centres the shape on (through TransformPoint). Nothing else in the
  // shape depends on the position, so a move that keeps rotation and scale only carries it along.
  virtual Vector3 ShapeCenter() const = 0;
  // Derived setters call this after changing a shape parameter.
  void ShapeChanged();
  // Logs the refusal of a bad value, naming the object; returns false when `v` is not finite.
  // False, with a fault logged once per calling line and object, for a non-finite value.
  bool CheckFinite(float v, const char* field, FaultSite site = FaultSite::Current()) const;
  bool CheckFinite(Vector3 v, const char* field, FaultSite site = FaultSite::Current()) const;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // set while registered
  int proxy_ = -1;                 // slot in world_, -1 while unregistered
  bool isTrigger_ = false;
};

namespace physics {
// Scale rules shared by capsule-shaped colliders: the radius scales with the larger of the two
// scale components across the axis, the height with the component along it. `upright` keeps the
// axis on world y whatever the rotation (a character controller's capsule never tilts).
WorldShape CapsuleShape(const Transform& t, Vector3 center, float radius, float height, int direction, bool upright);
}  // namespace physics

}  // namespace engine

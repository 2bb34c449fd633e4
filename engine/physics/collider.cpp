/*
 * Ties a collider's enabled state to its registration in the physics world and answers queries
 * aimed at that one collider. Registering sets world_, and the change notices go through that
 * pointer, doing nothing while it is null. bounds and Raycast bypass the world's trees and cached
 * shapes: they build the shape from the live transform, so they need no sync.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/fault.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
  // Normally OnDisable has already unregistered; this covers teardown paths that skip it.
  if (world_) world_->Unregister(*this);
}

void Collider::OnEnable() { PhysicsWorld::Current().Register(*this); }

void Collider::OnDisable() {
  if (world_) world_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // An unchanged flag must not make the world search for this collider's trigger pairs again.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (world_) world_->TriggerChanged(*this);
}

// The world queues a collider at most once, so several setters in a row cost one rebuild.
void Collider::ShapeChanged() {
  if (world_) world_->ColliderChanged(*this);
}

bool Collider::CheckFinite(float v, const char* field, FaultSite site) const {
  if (std::isfinite(v)) return true;
  ReportFault(gameObject().name(),
              TypeName() + " on '" + gameObject().name() + "': " + field + " must be a finite number; the old value is kept",
              LogLevel::Warning, site);
  return false;
}

bool Collider::CheckFinite(Vector3 v, const char* field, FaultSite site) const {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
  ReportFault(gameObject().name(),
              TypeName() + " on '" + gameObject().name() + "': " + field +
                  " must have finite components; the old value is kept",
              LogLevel::Warning, site);
  return false;
}

Ref<Rigidbody> Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

physics::Aabb Collider::bounds() const {
  if (!isActiveAndEnabled()) return physics::Aabb{Vector3::zero(), Vector3::zero()};
  return physics::BoundsOf(ComputeWorldShape());
}

bool Collider::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) const {
  Vector3 dir;
  // Every early return leaves `hit` as the caller passed it.
  if (!isActiveAndEnabled() || !physics::PrepareRay(origin, direction, maxDistance, dir)) return false;
  float t;
  Vector3 n;
  if (!physics::RayCast(ComputeWorldShape(), origin, dir, maxDistance, t, n)) return false;
  hit.distance = t;
  hit.point = origin + dir * t;
  hit.normal = n;
  hit.collider = Ref<Collider>(const_cast<Collider*>(this));
  hit.rigidbody = attachedRigidbody();
  // With a body on an ancestor, the hit reports the body's transform, not the collider's own.
  hit.transform = hit.rigidbody ? Ref<Transform>(hit.rigidbody->transform()) : Ref<Transform>(transform());
  return true;
}

namespace physics {

WorldShape CapsuleShape(const Transform& t, Vector3 center, float radius, float height, int direction, bool upright) {
  Vector3 s = t.lossyScale();
  float sc[3] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  int d = direction >= 0 && direction <= 2 ? direction : 1;
  // For direction 1 and scale (2, 3, -4), across is 4: radius 0.5 becomes 2, height 2 becomes 6,
  // and the half segment is 6 * 0.5 - 2 = 1.
  float across = std::fmax(sc[(d + 1) % 3], sc[(d + 2) % 3]);
  float r = std::fabs(radius) * across;
  float h = std::fabs(height) * sc[d];
  Vector3 local = d == 0 ? Vector3::right() : (d == 1 ? Vector3::up() : Vector3::forward());
  Vector3 axis = upright ? Vector3::up() : (t.rotation() * local).normalized();
  if (axis.sqrMagnitude() == 0) axis = Vector3::up();
  // A height below twice the radius would give a negative half segment; clamping it to 0 leaves a
  // sphere.
  return WorldShape::Capsule(t.TransformPoint(center), axis, r, std::fmax(h * 0.5f - r, 0.0f));
}

}  // namespace physics
}  // namespace engine

#pragma once
// What a ray cast reports about the surface it hit.
#include "engine/core/object.h"
#include "engine/core/vector.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;         // world position where the ray met the surface
  Vector3 normal;        // outward unit normal of the surface there
  float distance = 0;    // world units from the ray's origin to `point`
  Ref<Collider> collider;    // null when nothing was hit
  // The hit collider's Rigidbody (own or an ancestor's) when it has one, else null.
  Ref<Rigidbody> rigidbody;
  // The Rigidbody's transform when the collider has one, else the collider's own transform.
  Ref<Transform> transform;
};

// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

}  // namespace engine

#pragma once
// Scene queries against the current engine's colliders, shaped like the commercial engine's
// static Physics class. Layer masks have one bit per layer (bit n = layer n); ~0 is every layer.
//
// Rays: `direction` need not be unit length (it is normalised); a zero or non-finite direction,
// a non-finite origin, or a negative or NaN maxDistance hits nothing. The nearest surface the ray
// enters within maxDistance wins; a collider the ray starts inside is not hit at all. Inactive
// objects and disabled colliders are never hit. Trigger colliders are hit too unless the query
// (or queriesHitTriggers) says otherwise.
#include <span>
#include <vector>

#include "engine/core/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

struct Physics {
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;

  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Fills `hit` on a hit; leaves it untouched otherwise.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // One ray from `origin` along each direction, all with one reach and filter (a view fan):
  // hits[i] gets exactly what Raycast(origin, directions[i], hit, ...) would fill in, and is
  // cleared (no collider) when ray i hits nothing. Casts min(directions.size(), hits.size())
  // rays and returns how many hit. The colliders within reach are gathered once for the whole
  // fan, which costs far less than a walk of the trees per ray.
  static int RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders touching or inside the sphere, in the order they were enabled. A negative or
  // non-finite radius finds nothing.
  static std::vector<Ref<Collider>> OverlapSphere(Vector3 position, float radius, int layerMask = AllLayers,
                                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same into a caller's buffer, allocating nothing: writes at most results.size() colliders
  // (the first ones in that order) and returns how many it wrote. Slots past the count are left
  // as they were.
  static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Ref<Collider>> results,
                                   int layerMask = AllLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // When on (the default), every query first brings moved colliders up to date with their
  // transforms. When off, queries see colliders as of the last sync: a physics step, a call to
  // SyncTransforms, or a query made while it was on. Enabling, disabling and shape parameter
  // changes take effect at once either way.
  static bool autoSyncTransforms();
  static void SetAutoSyncTransforms(bool on);
  static void SyncTransforms();

  // Whether queries with QueryTriggerInteraction::UseGlobal report triggers; on by default.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);
};

}  // namespace engine

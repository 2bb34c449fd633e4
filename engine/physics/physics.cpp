/*
 * Forwards the static query calls to the current engine's PhysicsWorld, which does the syncing,
 * filtering and shape tests. Queries and getters use Find and give an empty result or the default
 * setting when no world exists, while the two setters use Current. No state is kept here.
 */
#include "engine/physics/physics.h"

#include <algorithm>

#include "engine/physics/physics_world.h"

namespace engine {

// Queries ask the world only when there is one: without a collider there is nothing to hit.

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Find();
  // The null hit still finds the nearest surface, but spares the world looking up the refs to
  // report.
  return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  if (PhysicsWorld* w = PhysicsWorld::Find()) return w->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
  return false;
}

int Physics::RaycastFan(Vector3 origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                        float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  if (PhysicsWorld* w = PhysicsWorld::Find())
    return w->RaycastFan(origin, directions, hits, maxDistance, layerMask, triggers);
  // Without a world each ray counts as a miss, so its slot is cleared here too; stale hits from an
  // earlier fan would otherwise survive.
  for (std::size_t i = 0; i < std::min(directions.size(), hits.size()); ++i) hits[i] = RaycastHit{};
  return 0;
}

std::vector<Ref<Collider>> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                                  QueryTriggerInteraction triggers) {
  std::vector<Ref<Collider>> out;
  // The empty span makes the world's written count 0, so the results come only through `out`,
  // which receives all of them.
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->OverlapSphere(position, radius, layerMask, triggers, {}, &out);
  return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Ref<Collider>> results, int layerMask,
                                   QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? w->OverlapSphere(position, radius, layerMask, triggers, results, nullptr) : 0;
}

bool Physics::autoSyncTransforms() {
  PhysicsWorld* w = PhysicsWorld::Find();
  // Matches the documented default, so callers see the same answer before a world exists.
  return w ? w->autoSyncTransforms() : true;
}
// The setting is stored in the world, so this cannot fall back to a default as the getter does.
void Physics::SetAutoSyncTransforms(bool on) { PhysicsWorld::Current().SetAutoSyncTransforms(on); }
void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}
bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? w->queriesHitTriggers() : true;
}
void Physics::SetQueriesHitTriggers(bool on) { PhysicsWorld::Current().SetQueriesHitTriggers(on); }

}  // namespace engine

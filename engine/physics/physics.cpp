#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"

namespace engine {

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return PhysicsWorld::Current().Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return PhysicsWorld::Current().Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<Ref<Collider>> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                                  QueryTriggerInteraction triggers) {
  std::vector<Ref<Collider>> out;
  PhysicsWorld::Current().OverlapSphere(position, radius, layerMask, triggers, {}, &out);
  return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Ref<Collider>> results, int layerMask,
                                   QueryTriggerInteraction triggers) {
  return PhysicsWorld::Current().OverlapSphere(position, radius, layerMask, triggers, results, nullptr);
}

bool Physics::autoSyncTransforms() { return PhysicsWorld::Current().autoSyncTransforms(); }
void Physics::SetAutoSyncTransforms(bool on) { PhysicsWorld::Current().SetAutoSyncTransforms(on); }
void Physics::SyncTransforms() { PhysicsWorld::Current().SyncTransforms(); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Current().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool on) { PhysicsWorld::Current().SetQueriesHitTriggers(on); }

}  // namespace engine

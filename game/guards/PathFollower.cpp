/*
 * Keeps one signed distance along a path, advances it each physics step and places the object at
 * that point. When the path is edited, the distance is taken again from where the object stands.
 */
#include "game/guards/PathFollower.h"

#include "engine/path/vertex_path.h"

void PathFollower::Start() {
  if (!pathSource) return;
  pathSource->SubscribePathUpdated(*this, [this] { OnPathChanged(); });
}

void PathFollower::FixedUpdate() {
  if (!pathSource || IsStop) return;
  speed = speed > 0 ? speed : 0.0f;  // NaN reads as 0 too
  const float d = speed * engine::Time::fixedDeltaTime();
  // Not wrapped here; the end rule is applied at each lookup. At speed 5 and a 0.02 s step, 10.0
  // becomes 10.1, or 9.9 for a car.
  distanceTravelled += isCar ? -d : d;
  const engine::VertexPath& path = pathSource->path();
  engine::Transform& self = transform();
  self.SetPosition(path.GetPointAtDistance(distanceTravelled, endOfPathInstruction));
  if (index < 0) self.SetRotation(path.GetRotationAtDistance(distanceTravelled, endOfPathInstruction));
}

void PathFollower::OnPathChanged() {
  if (!pathSource) return;
  distanceTravelled = pathSource->path().GetClosestDistanceAlongPath(transform().position());
}

void PathFollower::Register(engine::TypeRegistry& r) {
  r.Component<PathFollower>("PathFollower")
      .Field("pathSource", &PathFollower::pathSource)
      .Field("endOfPathInstruction", &PathFollower::endOfPathInstruction)
      .Field("speed", &PathFollower::speed)
      .Field("distanceTravelled", &PathFollower::distanceTravelled)
      .Field("index", &PathFollower::index)
      .Field("isCar", &PathFollower::isCar)
      .Field("IsStop", &PathFollower::IsStop);
}

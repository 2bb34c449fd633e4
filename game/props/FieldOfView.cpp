/*
 * Looks for targets and draws the visible area, two jobs that share the radius, angle and obstacle
 * mask but run on separate clocks. The search starts on enable and repeats on a timer: a sphere
 * query collects candidates, angle and distance narrow them, a ray tests for obstacles, and each
 * hideable target is told the outcome. The drawing runs in LateUpdate: it casts a fan of rays,
 * refines the edges between surfaces and rebuilds one mesh in place.
 */
#include "game/props/FieldOfView.h"

#include <cmath>
#include <cstdint>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "game/guards/ViewEdge.h"
#include "game/props/IHideable.h"

namespace {

// The edge search leaves a point at zero when it found none on that side; the limit is on the
// squared length, so it means shorter than 0.00001 units.
bool IsZero(engine::Vector3 p) { return p.sqrMagnitude() < 1e-10f; }

// Heading 0 points along +z and 90 along +x; y stays 0, so the rays are horizontal whatever the
// object's tilt.
engine::Vector3 Heading(float degrees) {
  const float a = degrees * engine::Mathf::Deg2Rad;
  return {std::sin(a), 0.0f, std::cos(a)};
}

// Queries inside see colliders as of the last sync; the caller's setting comes back after.
class NoAutoSync {
 public:
  // The old setting is saved before it is overwritten, so nested guards each put back what they
  // found.
  NoAutoSync() : was_(engine::Physics::autoSyncTransforms()) { engine::Physics::SetAutoSyncTransforms(false); }
  ~NoAutoSync() { engine::Physics::SetAutoSyncTransforms(was_); }
  NoAutoSync(const NoAutoSync&) = delete;
  NoAutoSync& operator=(const NoAutoSync&) = delete;

 private:
  bool was_;
};

}  // namespace

void FieldOfView::Start() {
  viewMeshFilter = GetComponent<engine::MeshFilter>();
  viewMesh = std::make_shared<engine::Mesh>("View Mesh");
  viewMeshFilter->SetSharedMesh(viewMesh);
}

void FieldOfView::OnEnable() {
  FindVisibleTargets();
  // The delay is read once per enable; a later change to the field does not reach the task already
  // started.
  const float delay = delayBetweenFOVUpdates;
  engine::Ref<FieldOfView> self(*this);
  StartTask(delay, [self] { self->FindVisibleTargets(); }, delay < 0 ? 0.0f : delay);
}

void FieldOfView::LateUpdate() {
  if (!visualizeFieldOfView) {
    // Only the filter lets go of the mesh; viewMesh keeps it alive for when drawing is switched on
    // again.
    viewMeshFilter->SetSharedMesh(nullptr);
    return;
  }
  viewMeshFilter->SetSharedMesh(viewMesh);
  DrawFieldOfView();
}

engine::Vector3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += transform().eulerAngles().y;
  return Heading(angleInDegrees);
}

FieldOfView::ViewCastInfo FieldOfView::ViewCast(float globalAngle, float length) {
  const engine::Vector3 dir = Heading(globalAngle);
  const engine::Vector3 origin = transform().position();
  engine::RaycastHit hit;
  bool blocked;
  {
    NoAutoSync noSync;
    blocked = engine::Physics::Raycast(origin, dir, hit, length, obstacleMask);
  }
  if (blocked) return {true, hit.point, hit.distance, globalAngle};
  // A miss ends at full length, so open directions form the outer rim of the fan.
  return {false, origin + dir * length, length, globalAngle};
}

FieldOfView::EdgeInfo FieldOfView::FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast,
                                            float length) {
  // Each pass halves the angle between the two rays: 2 degrees apart with 3 passes leaves a gap of
  // 0.25 degrees. Every new ray is compared with the original lower ray, not with the previous
  // one.
  const ViewEdge edge = ViewEdge::Bisect(
      minViewCast.angle, maxViewCast.angle, edgeResolveIterations,
      [this, length](float angle) { return ViewCast(angle, length); },
      [&](const ViewCastInfo& cast) {
        return cast.hit == minViewCast.hit && !(std::fabs(minViewCast.distance - cast.distance) > edgeDstThreshold);
      });
  return {edge.pointA, edge.pointB};
}

void FieldOfView::DrawFieldOfView() {
  viewPoints.clear();
  // An angle of 60 at 0.5 rays per degree gives 30 steps of 2 degrees, hence 31 rays from yaw - 30
  // to yaw + 30.
  const int stepCount = engine::Mathf::RoundToInt(viewAngle * meshResolution);
  // Below half a ray the fan is one ray at its left edge, not a division by zero.
  const float stepAngleSize = stepCount > 0 ? viewAngle / static_cast<float>(stepCount) : 0.0f;
  const float yaw = transform().eulerAngles().y;
  ViewCastInfo previous{false, engine::Vector3::zero(), 0, 0};
  // 64-bit so that the inclusive bound cannot overflow the counter.
  for (std::int64_t i = 0; i <= stepCount; ++i) {
    const float angle = yaw - viewAngle / 2 + stepAngleSize * static_cast<float>(i);
    const ViewCastInfo cast = ViewCast(angle, viewRadius);
    if (i > 0) {
      const bool exceeded = std::fabs(previous.distance - cast.distance) > edgeDstThreshold;
      // An edge lies where one ray hits and its neighbour misses, or where both hit at clearly
      // different distances. With a threshold of 0.5, hits at 4 and 6 are refined, hits at 4 and
      // 4.2 are not.
      if (previous.hit != cast.hit || (previous.hit && cast.hit && exceeded)) {
        const EdgeInfo edge = FindEdge(previous, cast, viewRadius);
        // Lower side first, then upper, both ahead of the current ray's point: the outline must
        // stay in angle order or the triangles would overlap.
        if (!IsZero(edge.pointA)) viewPoints.push_back(edge.pointA);
        if (!IsZero(edge.pointB)) viewPoints.push_back(edge.pointB);
      }
    }
    viewPoints.push_back(cast.point);
    previous = cast;
  }

  vertices.clear();
  triangles.clear();
  vertices.push_back(engine::Vector3::zero());
  const engine::Transform& t = transform();
  for (std::size_t k = 0; k < viewPoints.size(); ++k) {
    // The rays end in world space, but the mesh hangs on this object and needs local positions.
    vertices.push_back(t.InverseTransformPoint(viewPoints[k]));
    if (k + 1 < viewPoints.size()) {
      const int v = static_cast<int>(k);
      // Vertex 0 is the apex, so outline point k sits at index k + 1. Four outline points give
      // five vertices and three triangles, the last being 0, 3, 4.
      triangles.push_back(0);
      triangles.push_back(v + 1);
      triangles.push_back(v + 2);
    }
  }
  // Emptied first, so that old triangles never refer to vertices a shorter new outline lacks.
  viewMesh->Clear();
  viewMesh->SetVertices(vertices);
  viewMesh->SetTriangles(triangles);
  viewMesh->RecalculateNormals();
}

bool FieldOfView::Unobstructed(engine::Vector3 from, engine::Vector3 dir, float distance) const {
  return !engine::Physics::Raycast(from, dir, distance, obstacleMask);
}

void FieldOfView::FindVisibleTargets() {
  const engine::Vector3 origin = transform().position();
  const int found = engine::Physics::OverlapSphereNonAlloc(origin, viewRadius, targetsInViewRadius, targetMask);
  // Set after the sphere query, which still runs under the caller's setting; the rays below then
  // do not sync again for each target.
  NoAutoSync noSync;
  const engine::Vector3 forward = transform().forward();
  for (int i = 0; i < found; ++i) {
    engine::Collider* target = targetsInViewRadius[static_cast<std::size_t>(i)].Get();
    if (!target) continue;  // destroyed since the query
    const engine::Vector3 toTarget = target->transform().position() - origin;
    const float distance = toTarget.magnitude();
    // A target practically at the origin gets a zero direction instead of a division by almost
    // nothing.
    const engine::Vector3 dir = distance > 1e-5f ? toTarget / distance : engine::Vector3::zero();
    bool seen = false;
    // Half the angle counts to either side: with viewAngle 90, a target 30 degrees off passes,
    // while one 60 degrees off needs peripheral vision and a distance below its radius. Both
    // routes still need a clear ray.
    if (engine::Vector3::Angle(forward, dir) < viewAngle / 2)
      seen = Unobstructed(origin, dir, distance);
    else if (hasPeripheralVision && distance < viewRadiusPeripheralVision)
      seen = Unobstructed(origin, dir, distance);
    // The call is repeated on every search, not just when visibility changes, so implementations
    // must cope with the same call several times running.
    if (engine::Ref<IHideable> hideable = target->gameObject().GetComponent<IHideable>()) {
      if (seen)
        hideable->OnFOVEnter();
      else
        hideable->OnFOVLeave();
    }
  }
}

void FieldOfView::Register(engine::TypeRegistry& r) {
  r.Component<FieldOfView>("FieldOfView")
      .Field("viewRadius", &FieldOfView::viewRadius)
      .Field("viewAngle", &FieldOfView::viewAngle)
      .Field("hasPeripheralVision", &FieldOfView::hasPeripheralVision)
      .Field("viewRadiusPeripheralVision", &FieldOfView::viewRadiusPeripheralVision)
      .Field("edgeResolveIterations", &FieldOfView::edgeResolveIterations)
      .Field("edgeDstThreshold", &FieldOfView::edgeDstThreshold)
      .Field("delayBetweenFOVUpdates", &FieldOfView::delayBetweenFOVUpdates)
      .Field("targetMask", &FieldOfView::targetMask)
      .Field("obstacleMask", &FieldOfView::obstacleMask)
      .Field("visualizeFieldOfView", &FieldOfView::visualizeFieldOfView)
      .Field("meshResolution", &FieldOfView::meshResolution)
      .Field("meshResolutionPeripheralVision", &FieldOfView::meshResolutionPeripheralVision);
}

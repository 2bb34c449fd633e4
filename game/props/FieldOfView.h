#pragma once
// A view cone in the horizontal plane: drawn every frame as a flat fan mesh on this object, cut
// short by obstacles (with extra rays at their edges), and searched for targets on a timer;
// each target's IHideable is told whether it is seen. Needs a MeshFilter on its object.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

namespace engine {
class Collider;
class Mesh;
class MeshFilter;
}  // namespace engine

class FieldOfView : public engine::Behaviour {
 public:
  struct ViewCastInfo {
    bool hit = false;
    engine::Vector3 point;  // world space
    float distance = 0;
    float angle = 0;        // world yaw of the ray, degrees
  };
  struct EdgeInfo {
    EdgeInfo(engine::Vector3 a, engine::Vector3 b) : pointA(a), pointB(b) {}
    engine::Vector3 pointA;  // world space
    engine::Vector3 pointB;
  };

  static constexpr std::size_t kTargetSlots = 10;  // targets processed per search

  float viewRadius = 50;                 // world units: ray length and search radius
  float viewAngle = 90;                  // degrees, full opening, centred on the facing
  bool hasPeripheralVision = false;
  float viewRadiusPeripheralVision = 10;  // world units
  int edgeResolveIterations = 1;          // bisection steps per obstacle edge
  float edgeDstThreshold = 0;             // world units of ray-length jump that marks an edge
  float delayBetweenFOVUpdates = 0.2f;    // s between target searches
  int targetMask = 0;                     // layer mask of the targets
  int obstacleMask = 0;                   // layer mask of what blocks the view
  bool visualizeFieldOfView = true;
  float meshResolution = 1;               // rays per degree
  int meshResolutionPeripheralVision = 10;  // kept for templates; nothing reads it

  void Start() override;
  // Every enabling starts one more repeating target search; none is ever stopped here.
  void OnEnable() override;
  void LateUpdate() override;

  // Horizontal unit direction of a yaw in degrees; local yaws get the object's world yaw added.
  engine::Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  void DrawFieldOfView();
  void FindVisibleTargets();

  // World points of the outline drawn last.
  const std::vector<engine::Vector3>& ViewPoints() const { return viewPoints; }
  const std::shared_ptr<engine::Mesh>& ViewMesh() const { return viewMesh; }

  static void Register(engine::TypeRegistry& r);

 private:
  ViewCastInfo ViewCast(float globalAngle, float length);
  EdgeInfo FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast, float length);
  // A ray towards the target that nothing on obstacleMask blocks.
  bool Unobstructed(engine::Vector3 from, engine::Vector3 dir, float distance) const;

  engine::Ref<engine::MeshFilter> viewMeshFilter;  // set on start
  std::shared_ptr<engine::Mesh> viewMesh;          // "View Mesh", set on start
  std::vector<engine::Vector3> viewPoints;         // refilled every frame
  std::vector<int> triangles;                      // refilled every frame
  std::vector<engine::Vector3> vertices;           // local space, refilled every frame
  std::array<engine::Ref<engine::Collider>, kTargetSlots> targetsInViewRadius;
};

#include "game/NoNullMacro.h"

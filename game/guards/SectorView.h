#pragma once
// A guard's eye: every frame after all frame updates it marks its view mesh for redrawing (the
// visible area as a flat fan cut off by walls, made when the mesh is next read), then, for a
// police guard or a moving searchlight, looks along a fan of horizontal rays for a runner that
// is neither caught nor hidden and hands it to its guard. Its own transform gives the rays'
// origin and heading.
//
// Nothing here allocates per frame: the fan's casts, points and mesh arrays live in buffers
// that keep their capacity, and the mesh is rebuilt in place.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/raycast_hit.h"
#include "game/flow/GameEnums.h"
#include "game/guards/AIBase.h"

namespace engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

class Player;
class LightAI;
class PoliceAI;

class SectorView final : public engine::Behaviour {
 public:
  struct ViewCastInfo {
    bool hit = false;        // the ray ended on a surface
    engine::Vector3 point;   // world position where the ray ended
    float dst = 0;           // ray length up to point
    float angle = 0;         // world heading of the ray, degrees
    ViewCastInfo() = default;
    ViewCastInfo(bool _hit, engine::Vector3 _point, float _dst, float _angle)
        : hit(_hit), point(_point), dst(_dst), angle(_angle) {}
  };
  struct EdgeInfo {
    engine::Vector3 pointA;  // world position on the lower-angle side of an edge
    engine::Vector3 pointB;  // world position on the upper-angle side
    EdgeInfo() = default;
    EdgeInfo(engine::Vector3 _pointA, engine::Vector3 _pointB) : pointA(_pointA), pointB(_pointB) {}
  };

  // More rays than this in one fan is a template fault: the sector then neither draws nor
  // catches (a fan of millions of rays would stall every frame).
  static constexpr int kMaxSteps = 10000;

  float viewRadius = 0;                               // world units: ray length, search radius
  float viewAngle = 0;                                // degrees: full opening of the fan
  int targetMask = 0;                                 // layers of the half-second target search
  int obstacleMask = 0;                               // layers every ray can hit
  std::vector<engine::Ref<engine::Transform>> visibleTargets;  // filled by the target search
  engine::Ref<engine::MeshRenderer> m_kNowMeshRender;  // draws the view mesh (template)
  float meshResolution = 0;                           // rays per degree
  int edgeResolveIterations = 0;                      // halving steps per edge
  float edgeDstThreshold = 0;                         // world units between different surfaces
  engine::Ref<engine::MeshFilter> viewMeshFilter;     // receives the view mesh (template)
  engine::Ref<AIBase> m_kAiBase;                      // the guard this sector belongs to
  AIBase::OutpostType m_kOutpostType = AIBase::OutpostType::POLICE;

  // Creates the view mesh, starts the half-second target search, resolves the guard.
  void Start() override;
  // Marks the view mesh for redrawing, then runs the catch step of the sector's kind.
  void LateUpdate() override;

  // The first runner (lowest ray index) that a ray of the fan hits directly on a collider whose
  // parent carries it, and that is neither caught nor hidden; its "OverlapRay" object is
  // switched off. Null when none is seen.
  engine::Ref<Player> GetCatchPlayer();
  // Whether a free runner's body is within the fan's reach (or too much is there to tell).
  bool RunnerWithinReach();
  // Horizontal unit direction of a heading in degrees; a local angle gets the sector's world
  // heading added first.
  engine::Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

  // Ray count of the fan minus one, as the template's angle and resolution give it (not
  // bounded); for traces and tests.
  int StepCount() const;
  const std::shared_ptr<engine::Mesh>& ViewMesh() const { return viewMesh; }

  static void Register(engine::TypeRegistry& r);

 private:
  ViewCastInfo ViewCast(float globalAngle);
  // Casts the fan's n + 1 rays, from heading `left` in steps of `step` degrees, in one query
  // into fanCasts_.
  void CastFan(int n, float step, float left);
  EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast);
  void DrawFieldOfView();
  void FindVisibleTargets();
  void PoliceCatch();
  void LightCatch();
  engine::Vector3 CirclePos(float angle) const;
  // The step count when it is usable (1..kMaxSteps); otherwise 0 (too many is reported).
  int UsableSteps();
  float Heading() const;

  std::shared_ptr<engine::Mesh> viewMesh;
  bool meshRead_ = false;  // the view mesh was read between the last two late updates
  engine::Ref<PoliceAI> m_kPolice;
  engine::Ref<LightAI> m_kLight;

  // What the last CastFan was cast for: a drawing of the same fan in the same frame and pose
  // (after the catch step cast it) starts from its rays.
  struct FanKey {
    long frame = -1;
    std::uint64_t stamp = 0;  // the sector transform's change stamp
    float left = 0, step = 0;
    bool operator==(const FanKey&) const = default;
  } fanCastsFor_;

  // What fanDirs_ were worked out for: the ray count and the angles' bits (a zero's sign reaches
  // the directions).
  struct DirsKey {
    int n = -1;
    std::uint32_t left = 0, step = 0;
    bool operator==(const DirsKey&) const = default;
  } fanDirsFor_;
  // Heading() as of the transform's change stamp headingStamp_.
  mutable float heading_ = 0;
  mutable std::uint64_t headingStamp_ = 0;
  mutable bool headingKnown_ = false;

  std::vector<engine::Vector3> fanDirs_;        // the fan's ray directions, world space
  std::vector<engine::RaycastHit> fanCasts_;    // and what each hit (no collider: nothing)
  std::vector<engine::Vector3> viewPoints_;  // this frame's fan outline, world space
  std::vector<engine::Vector3> vertices_;    // mesh vertices, sector space
  std::vector<int> triangles_;
};

#include "game/NoNullMacro.h"

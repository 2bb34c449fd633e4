#include "game/guards/SectorView.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/fault.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/guards/LightAI.h"
#include "game/guards/PoliceAI.h"
#include "game/guards/ViewEdge.h"
#include "game/runners/Player.h"

using engine::Vector3;

namespace {

constexpr float kTargetSearchPeriod = 0.5f;  // s between target searches
constexpr float kUnitEpsilon = 1e-5f;        // below: a direction counts as zero

Vector3 UnitOrZero(Vector3 v) {
  const float m = v.magnitude();
  return m > kUnitEpsilon ? v / m : Vector3::zero();
}

// Where one ray of the drawing ends: on what it hit, unless that is tagged "InvalidPoint" (the
// drawn area passes through those; the catch rays do not), else at the end of its reach.
SectorView::ViewCastInfo CastInfo(const engine::RaycastHit* hit, Vector3 origin, Vector3 dir, float reach,
                                  float angle) {
  if (hit) {
    const engine::Collider* c = hit->collider.Get();
    if (!c || !c->gameObject().CompareTag("InvalidPoint")) return {true, hit->point, hit->distance, angle};
  }
  return {false, origin + dir * reach, reach, angle};
}

}  // namespace

void SectorView::Start() {
  viewMesh = std::make_shared<engine::Mesh>("View Mesh");
  viewMeshFilter->SetMesh(viewMesh);
  StartTask(kTargetSearchPeriod, [this] { FindVisibleTargets(); }, kTargetSearchPeriod);
  if (m_kOutpostType == AIBase::OutpostType::POLICE || m_kOutpostType == AIBase::OutpostType::JOBPOLICE)
    m_kPolice = m_kAiBase.As<PoliceAI>();
  else if (m_kOutpostType == AIBase::OutpostType::DY_LIGHT)
    m_kLight = m_kAiBase.As<LightAI>();
}

void SectorView::LateUpdate() {
  // The drawn fan only feeds the renderer: it is made when something reads the mesh, from the
  // world as it is then. The catch step below casts its own rays now.
  UsableSteps();  // reports a fan too large to cast in every frame, drawn or not
  // A mesh that was read since the last frame is likely read again: its drawing then starts
  // from the catch step's fan, so the catch step casts it without asking who is near first.
  meshRead_ = viewMesh && !viewMesh->buildPending();
  if (viewMesh)
    viewMesh->DeferBuild([owner = &engine::Engine::Current(), self = engine::Ref<SectorView>(this)] {
      // A mesh kept past its sector's engine, or its sector, keeps its last fan.
      if (!engine::Engine::HasCurrent() || &engine::Engine::Current() != owner) return;
      if (SectorView* s = self.Get()) s->DrawFieldOfView();
    });
  switch (m_kOutpostType) {
    case AIBase::OutpostType::POLICE:
    case AIBase::OutpostType::JOBPOLICE:
      if (m_kPolice && !m_kPolice->m_bStopThinking) PoliceCatch();
      break;
    case AIBase::OutpostType::DY_LIGHT: LightCatch(); break;
    case AIBase::OutpostType::NULL:
    case AIBase::OutpostType::STATIC_LIGHT: break;
  }
}

int SectorView::StepCount() const { return engine::Mathf::RoundToInt(viewAngle * meshResolution); }

int SectorView::UsableSteps() {
  const int n = StepCount();
  if (n >= 1 && n <= kMaxSteps) return n;
  // Zero steps would divide the opening by zero; a negative count casts nothing by design.
  if (n > kMaxSteps)
    engine::ReportFault(gameObject().name(), "template fault: view sector on '" + gameObject().name() + "' asks for " +
                                                 std::to_string(n) + " rays (viewAngle x meshResolution); at most " +
                                                 std::to_string(kMaxSteps) +
                                                 " are cast, so it neither draws nor catches: lower meshResolution");
  return 0;
}

float SectorView::Heading() const {
  // Asked several times a frame (catch, drawing); the angles only change with the pose.
  const engine::Transform& t = transform();
  if (headingStamp_ != t.changeStamp() || !headingKnown_) {
    heading_ = t.eulerAngles().y;
    headingStamp_ = t.changeStamp();
    headingKnown_ = true;
  }
  return heading_;
}

Vector3 SectorView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += Heading();
  const float a = angleInDegrees * engine::Mathf::Deg2Rad;
  return {std::sin(a), 0.0f, std::cos(a)};
}

Vector3 SectorView::CirclePos(float angle) const {
  return engine::Quaternion::AngleAxis(angle, Vector3::up()) * transform().forward();
}

SectorView::ViewCastInfo SectorView::ViewCast(float globalAngle) {
  const Vector3 dir = DirFromAngle(globalAngle, true);
  const Vector3 origin = transform().position();
  engine::RaycastHit hit;
  const bool blocked = engine::Physics::Raycast(origin, dir, hit, viewRadius, obstacleMask);
  return CastInfo(blocked ? &hit : nullptr, origin, dir, viewRadius, globalAngle);
}

void SectorView::CastFan(int n, float step, float left) {
  fanCastsFor_ = {engine::Time::frameCount(), transform().changeStamp(), left, step};
  // A guard that stands still looks along the same headings frame after frame.
  const DirsKey dirsKey{n, engine::FloatBits(left), engine::FloatBits(step)};
  if (!(fanDirsFor_ == dirsKey) || fanDirs_.size() != static_cast<std::size_t>(n) + 1) {
    fanDirs_.clear();
    for (int i = 0; i <= n; ++i) fanDirs_.push_back(DirFromAngle(left + step * static_cast<float>(i), true));
    fanDirsFor_ = dirsKey;
  }
  fanCasts_.resize(fanDirs_.size());
  engine::Physics::RaycastFan(transform().position(), fanDirs_, fanCasts_, viewRadius, obstacleMask);
}

SectorView::EdgeInfo SectorView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) {
  const ViewEdge edge = ViewEdge::Bisect(
      minViewCast.angle, maxViewCast.angle, edgeResolveIterations, [this](float angle) { return ViewCast(angle); },
      [&](const ViewCastInfo& cast) {
        return cast.hit == minViewCast.hit && std::fabs(minViewCast.dst - cast.dst) <= edgeDstThreshold;
      });
  return {edge.pointA, edge.pointB};
}

void SectorView::DrawFieldOfView() {
  viewPoints_.clear();
  const int n = UsableSteps();
  if (n > 0) {
    const float step = viewAngle / static_cast<float>(n);
    const float left = Heading() - viewAngle / 2.0f;
    // The catch step of this frame may have cast this very fan already.
    const FanKey key{engine::Time::frameCount(), transform().changeStamp(), left, step};
    if (!(fanCastsFor_ == key) || fanCasts_.size() != static_cast<std::size_t>(n) + 1) CastFan(n, step, left);
    const Vector3 origin = transform().position();
    ViewCastInfo previous;
    for (int i = 0; i <= n; ++i) {
      const engine::RaycastHit& hit = fanCasts_[static_cast<std::size_t>(i)];
      const bool blocked = static_cast<bool>(hit.collider);
      const ViewCastInfo cast = CastInfo(blocked ? &hit : nullptr, origin, fanDirs_[static_cast<std::size_t>(i)],
                                         viewRadius, left + step * static_cast<float>(i));
      if (i > 0) {
        const bool edgeExceeded = std::fabs(previous.dst - cast.dst) > edgeDstThreshold;
        if (previous.hit != cast.hit || (previous.hit && cast.hit && edgeExceeded)) {
          const EdgeInfo edge = FindEdge(previous, cast);
          if (edge.pointA.sqrMagnitude() >= 1e-10f) viewPoints_.push_back(edge.pointA);
          if (edge.pointB.sqrMagnitude() >= 1e-10f) viewPoints_.push_back(edge.pointB);
        }
      }
      viewPoints_.push_back(cast.point);
      previous = cast;
    }
  }

  const engine::Transform& self = transform();
  vertices_.clear();
  triangles_.clear();
  vertices_.push_back(Vector3::zero());
  self.InverseTransformPoints(viewPoints_, vertices_);
  for (std::size_t k = 0; k + 1 < viewPoints_.size(); ++k) {
    triangles_.push_back(0);
    triangles_.push_back(static_cast<int>(k + 1));
    triangles_.push_back(static_cast<int>(k + 2));
  }
  if (!viewMesh) return;  // not started yet
  viewMesh->Clear();
  // Handed over, not copied: the arrays come back empty with the mesh's old capacity.
  viewMesh->SetVertices(std::move(vertices_));
  viewMesh->SetTriangles(std::move(triangles_));
  viewMesh->RecalculateNormals();
}

engine::Ref<Player> SectorView::GetCatchPlayer() {
  const int n = UsableSteps();
  if (n <= 0) return nullptr;
  const float step = viewAngle / static_cast<float>(n);
  const float left = Heading() - viewAngle / 2.0f;
  if (!meshRead_ && !RunnerWithinReach()) return nullptr;
  CastFan(n, step, left);
  // Neighbouring rays mostly end on the same wall: a parent once turned away is again.
  const engine::Transform* passed = nullptr;
  for (int i = 0; i <= n; ++i) {
    const engine::Transform* t = fanCasts_[static_cast<std::size_t>(i)].transform.Get();
    const engine::Transform* parent = t ? t->parent() : nullptr;
    if (!parent || parent == passed) continue;
    engine::Ref<Player> runner = parent->gameObject().GetComponent<Player>();
    if (!runner || runner->IsCatchStatue || runner->m_bIsEnterWall) {
      passed = parent;
      continue;
    }
    runner->m_OverLapColler->SetActive(false);
    return runner;
  }
  return nullptr;
}

bool SectorView::RunnerWithinReach() {
  // A ray that ends on a collider within its reach touches the reach's sphere, so a sphere
  // query (with a margin for rounding) finds every collider the fan could hit. Most frames
  // find no free runner there, and the fan is then not cast at all.
  std::array<engine::Ref<engine::Collider>, 64> found;
  const int k = engine::Physics::OverlapSphereNonAlloc(transform().position(), viewRadius * 1.001f + 0.01f, found,
                                                       obstacleMask);
  if (k >= static_cast<int>(found.size())) return true;  // more than one look holds: cast
  for (int i = 0; i < k; ++i) {
    // A ray's hit names the collider's transform or, when it has a body, the body's (the
    // collider's own or an ancestor's); the runner sits on that one's parent, so on one of the
    // collider's ancestors. Looking at every ancestor is cheaper than finding the body first.
    for (const engine::Transform* up = found[static_cast<std::size_t>(i)]->transform().parent(); up;
         up = up->parent()) {
      engine::Ref<Player> runner = up->gameObject().GetComponent<Player>();
      if (runner && !runner->IsCatchStatue && !runner->m_bIsEnterWall) return true;
    }
  }
  return false;
}

void SectorView::FindVisibleTargets() {
  visibleTargets.clear();
  const engine::Transform& self = transform();
  const Vector3 origin = self.position();
  const Vector3 forward = self.forward();
  for (const engine::Ref<engine::Collider>& c : engine::Physics::OverlapSphere(origin, viewRadius, targetMask)) {
    if (!c) continue;
    engine::Transform& t = c->transform();
    const Vector3 to = t.position() - origin;
    const Vector3 dir = UnitOrZero(to);
    if (Vector3::Angle(forward, dir) >= viewAngle / 2.0f) continue;
    if (!engine::Physics::Raycast(origin, dir, to.magnitude(), obstacleMask)) visibleTargets.emplace_back(t);
  }
}

void SectorView::PoliceCatch() {
  PoliceAI& p = *m_kPolice;
  if (p.KOutpostAIState() == AIBase::OutpostAIState::CATCH || p.KOutpostAIState() == AIBase::OutpostAIState::ATTACK)
    return;
  if (p.m_fCatchRestUseTime > 0) p.m_fCatchRestUseTime -= engine::Time::deltaTime();
  if (p.m_fCatchRestUseTime > 0) return;
  engine::Ref<Player> runner = GetCatchPlayer();
  if (!runner) return;
  p.SetKCatchPlayer(runner);
  runner->IsCatchStatue = true;
  p.SetKPoliceCheckType(PoliceCheckType::NORMAL);
  p.SetKOutpostAIState(AIBase::OutpostAIState::CATCH);
}

void SectorView::LightCatch() {
  // Only a free light catches: during its rest it holds the runner it caught.
  if (!m_kLight || m_kLight->m_kLightAStype != LightAI::LightAStype::NORMAL || m_kLight->m_kCatchPlayer) return;
  engine::Ref<Player> runner = GetCatchPlayer();
  if (runner) m_kLight->RefreshState(LightAI::LightAStype::CATCH, runner->transform().position(), runner);
}

void SectorView::Register(engine::TypeRegistry& r) {
  r.Component<SectorView>("SectorView")
      .Field("viewRadius", &SectorView::viewRadius)
      .Field("viewAngle", &SectorView::viewAngle)
      .Field("targetMask", &SectorView::targetMask)
      .Field("obstacleMask", &SectorView::obstacleMask)
      .Field("m_kNowMeshRender", &SectorView::m_kNowMeshRender)
      .Field("meshResolution", &SectorView::meshResolution)
      .Field("edgeResolveIterations", &SectorView::edgeResolveIterations)
      .Field("edgeDstThreshold", &SectorView::edgeDstThreshold)
      .Field("viewMeshFilter", &SectorView::viewMeshFilter)
      .Field("m_kAiBase", &SectorView::m_kAiBase)
      .Field("m_kOutpostType", &SectorView::m_kOutpostType);
}

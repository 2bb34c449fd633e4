/*
 * Plays an arrest as a state machine. SetArrestVedioData stores the runner, the target and the
 * catching guard and picks the first step; Update then advances m_kType every frame. It has to be
 * called first, because the steps use m_kPlayer unchecked. Some steps wait for something outside
 * Update: the end of the turn tween starts Run, and the attack clip's event sets m_bAttack, which
 * lets Attack move on to Disappear.
 */
#include "game/runners/ArrestPolice.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "game/guards/PoliceAI.h"
#include "game/guards/SectorView.h"
#include "game/runners/Player.h"
#include "game/ui/ScreenState.h"

using engine::Vector3;

namespace {

// Gives the zero vector when the points are no more than 1e-5 apart, where there is no usable
// direction; Translate then moves nothing.
Vector3 UnitDirection(Vector3 from, Vector3 to) {
  const Vector3 d = to - from;
  const float m = d.magnitude();
  return m > 1e-5f ? d / m : Vector3::zero();
}

// Heading in degrees of a horizontal direction, as the engine's yaw reads it.
float HeadingOf(Vector3 d) { return std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg; }

}  // namespace

namespace {
// Serves both ToString and the template registration, so names and numbers must stay in step with
// ArrestType.
constexpr EnumName kArrestTypes[] = {{"NULL", 0}, {"Start", 1}, {"Run", 2}, {"Attack", 3}, {"Disappear", 4}, {"end", 5}};
}  // namespace

const char* ToString(ArrestType v) { return NameIn(kArrestTypes, v); }

void ArrestPolice::Awake() {
  m_kType = ArrestType::NULL;
  engine::AnimationEvents::Register(*this, "AttackAnimationEvent",
                                    [this](const engine::AnimationEvent&) { AttackAnimationEvent(); });
  // Both run-to-stop handlers have empty bodies; registering them gives events of those names a
  // receiver.
  engine::AnimationEvents::Register(*this, "AnimationRunToStopEventStart",
                                    [this](const engine::AnimationEvent&) { AnimationRunToStopEventStart(); });
  engine::AnimationEvents::Register(*this, "AnimationRunToStopEventEnd",
                                    [this](const engine::AnimationEvent&) { AnimationRunToStopEventEnd(); });
}

void ArrestPolice::Update() { gengxinfanwei(); }

void ArrestPolice::SetArrestVedioData(engine::Ref<Player> player, Vector3 target, engine::Ref<PoliceAI> police,
                                      ArrestPoliceType type) {
  m_kArrestPoliceType = type;
  m_kPoliceAi = police;
  Player& runner = *player;
  // Against an AI runner the turn and the run are skipped: the guard strikes from where it stands.
  if (runner.m_kPlayerType == PlayerType::AI) {
    m_kType = ArrestType::Attack;
    ClearAnimatorParam();
    m_kAnimator->SetBool("attack", true);
  } else {
    m_kType = ArrestType::Start;
  }
  // A blow left over from an earlier scene would otherwise end Attack before this scene's clip
  // event arrives.
  m_bAttack = false;
  m_kPlayer = player;
  m_kTargetPostion = target;
  // Infinity lets the first Run frame pass the no-progress test, as any finite distance is
  // smaller.
  m_fLastRunDistance = std::numeric_limits<float>::infinity();
  runner.ResetAnimatorStateParam();

  const Vector3 guardPos = transform().position();
  const Vector3 runnerPos = runner.transform().position();
  basePolic = guardPos;
  baseRole = runnerPos;
  // Fixed for the whole scene, so a guard that oversteps the target keeps going and its distance
  // grows, which StepRun takes as the signal to attack.
  m_policeForward = UnitDirection(guardPos, target);
  m_roleForward = UnitDirection(runnerPos, target);
  // With no catching guard the cone keeps the angle and radius it already has.
  if (police) {
    m_kSectorView->viewAngle = police->m_fEyeAngle;
    m_kSectorView->viewRadius = police->m_fEyeDistance;
  }
  SetViewsMaterial(1);
  // StepStart counts this down and begins the turn only while it is above zero.
  m_fStandTime = 0.5f;
}

// Only raises a flag; the runner's reaction happens in the next Attack step of gengxinfanwei.
void ArrestPolice::AttackAnimationEvent() {
  m_bAttack = true;
  ClearAnimatorParam();
}

void ArrestPolice::ClearAnimatorParam() {
  if (!m_kAnimator) return;
  m_kAnimator->SetBool("run", false);
  m_kAnimator->SetBool("attack", false);
}

// A normalizedTime of 1 is one full pass of the clip, so a looping state counts as playing only
// during its first pass.
bool ArrestPolice::IsPlayingAnaimtion(const std::string& stateName) {
  const engine::AnimatorStateInfo info = m_kAnimator->GetCurrentAnimatorStateInfo(0);
  return info.IsName(stateName) && info.normalizedTime < 1.0f;
}

// An index past the end is reported and leaves both views unchanged, so cone and circle never show
// different looks through this method.
void ArrestPolice::SetViewsMaterial(std::size_t index) {
  LD_FAIL_IF(index >= m_kMaterials.size(), gameObject().name(),
             "template fault: arrest guard '" + gameObject().name() + "' has " + std::to_string(m_kMaterials.size()) +
                 " looks in m_kMaterials, needs 2 (normal, alarm); its views keep their look");
  m_kSectorView->m_kNowMeshRender->SetSharedMaterial(m_kMaterials[index]);
  m_kSectorCircleView->m_kNowMeshRender->SetSharedMaterial(m_kMaterials[index]);
}

// Used by both Run and Attack, so the runner keeps moving until the blow lands. With m_speed 4 and
// the default factor 0.29 it covers 1.16 units a second.
void ArrestPolice::RunnerRunsOn(float dt) {
  Player& runner = *m_kPlayer;
  runner.m_kPlayerAnmator->SetBool("run", true);
  runner.transform().Translate(m_roleForward * (m_speed * m_iPlayerSpeedParam * dt), engine::Space::World);
}

void ArrestPolice::gengxinfanwei() {
  const float dt = engine::Time::deltaTime();
  switch (m_kType) {
    case ArrestType::Start: StepStart(dt); break;
    case ArrestType::Run: StepRun(dt); break;
    case ArrestType::Attack:
      if (m_bAttack) {
        Player& runner = *m_kPlayer;
        runner.ResetAnimatorStateParam();
        runner.m_kPlayerAnmator->SetBool("becatch", true);
        // Consumed here, so one clip event counts for one blow.
        m_bAttack = false;
        m_kType = ArrestType::Disappear;
        m_downTime = 1.0f;
      } else {
        RunnerRunsOn(dt);
      }
      break;
    case ArrestType::Disappear:
      m_downTime -= dt;
      if (m_downTime < 0) {
        Player& runner = *m_kPlayer;
        runner.ResetAnimatorStateParam();
        runner.m_kPlayerAnmator->Play("Kicking Out");
        runner.CatchEcute();
        // The end step runs in the next frame, so the runner is knocked out before the guard is
        // handed back and this object is switched off.
        m_kType = ArrestType::end;
      }
      break;
    case ArrestType::end: StepEnd(); break;
    case ArrestType::NULL: break;
  }
}

void ArrestPolice::StepStart(float dt) {
  SetViewsMaterial(1);
  if (m_kArrestPoliceType != ArrestPoliceType::RealPolice) return;
  m_fStandTime -= dt;
  if (m_fStandTime <= 0) return;
  engine::Transform& self = transform();
  const float yaw = self.localEulerAngles().y;
  // Pitch and roll are dropped, so the yaw turn added below starts from an upright guard.
  self.SetLocalEulerAngles({0.0f, yaw, 0.0f});
  // This step runs every frame while the tween is under way; a second tween would add the turn
  // again.
  if (m_RoteTween.IsActive()) return;
  // The turn sweeps from the guard's heading to the arrest point's over the turn time.
  const float delta = engine::Mathf::DeltaAngle(self.eulerAngles().y, HeadingOf(m_kTargetPostion - self.position()));
  engine::Ref<ArrestPolice> me(this);
  // DeltaAngle takes the short way round: from heading 350 to 10 the guard turns +20 degrees, not
  // -340. The link ends the tween with this object, which the callback relies on when it uses me.
  // LookAt then sets the exact facing before Run begins.
  m_RoteTween = engine::tween::LocalRotateAdd(self, {0.0f, delta, 0.0f}, kTurnTime).SetLink(*this).OnComplete([me] {
    ArrestPolice& a = *me;
    a.transform().LookAt(a.m_kTargetPostion);
    a.m_kType = ArrestType::Run;
    a.m_RoteTween = engine::Tween();
    a.m_kPlayer->ResetAnimatorState(RoleExcuteState::NULL);
  });
}

void ArrestPolice::StepRun(float dt) {
  engine::Transform& self = transform();
  const float distance = Vector3::Distance(self.position(), m_kTargetPostion);
  // A guard that no longer gets closer (it passed the point, or cannot move) would run for
  // ever; it attacks from where it is instead, so the scene always ends.
  if (distance < m_arrestPoliceAttackRange || distance >= m_fLastRunDistance) {
    // With the default range of 2, distances of 3.1 and then 2.4 keep the guard running, and 1.9
    // makes it attack. A 2.4 followed by another 2.4 does too, since an equal distance counts as
    // no progress.
    ClearAnimatorParam();
    m_kSectorView->m_kNowMeshRender->gameObject().SetActive(false);
    m_kType = ArrestType::Attack;
    m_kAnimator->SetBool("attack", true);
    return;
  }
  // Measured before this frame's move, so the next frame sees what the move gained.
  m_fLastRunDistance = distance;
  m_kAnimator->SetBool("run", true);
  self.Translate(m_policeForward * (dt * m_speed), engine::Space::World);
  RunnerRunsOn(dt);
}

void ArrestPolice::StepEnd() {
  if (m_kArrestPoliceType == ArrestPoliceType::RealPolice && m_kPoliceAi) {
    PoliceAI& guard = *m_kPoliceAi;
    // A JOBPOLICE guard is switched off for good here, while other guards return to duty.
    if (guard.m_kOutpostType == AIBase::OutpostType::JOBPOLICE) {
      guard.gameObject().SetActive(false);
    } else {
      const engine::Transform& self = transform();
      // The guard takes over this object's place and facing, so the change from one to the other
      // doesn't show as a jump.
      guard.transform().SetPositionAndRotation(self.position(), self.rotation());
      guard.SetEnabled(true);
      guard.SetKCatchPlayer(nullptr);
      guard.isCatchBack = true;
      if (!guard.m_kMaterials.empty())
        guard.m_kSectorView->m_kNowMeshRender->SetSharedMaterial(guard.m_kMaterials[0]);
      else
        engine::ReportFault(guard.gameObject().name(), "template fault: guard '" + guard.gameObject().name() +
                                                           "' has no looks in m_kMaterials; its sector keeps the alarm");
      guard.m_kViewFlagObj->SetActive(false);
      // Activated after its place, look and flags are set, so a guard that was inactive doesn't
      // appear in its old state.
      guard.gameObject().SetActive(true);
      // An empty m_kPlayer counts as no rival, which gives the guard state NULL instead of WALK.
      const bool rival = m_kPlayer && m_kPlayer->m_kPlayerType == PlayerType::AI;
      guard.SetKOutpostAIState(rival ? AIBase::OutpostAIState::WALK : AIBase::OutpostAIState::NULL);
    }
    ShowDanger(false);
  }
  gameObject().SetActive(false);
  // Keeps the object idle if it is activated again before the next SetArrestVedioData.
  m_kType = ArrestType::NULL;
}

void ArrestPolice::Register(engine::TypeRegistry& r) {
  RegisterEnumNames<ArrestType>(r, kArrestTypes);
  r.Enum<ArrestPoliceType>({{"ClonePolice", 0}, {"RealPolice", 1}});
  r.Component<ArrestPolice>("ArrestPolice")
      .Field("m_kType", &ArrestPolice::m_kType)
      .Field("m_arrestPoliceAttackRange", &ArrestPolice::m_arrestPoliceAttackRange)
      .Field("m_kSectorView", &ArrestPolice::m_kSectorView)
      .Field("m_kSectorCircleView", &ArrestPolice::m_kSectorCircleView)
      .Field("m_speed", &ArrestPolice::m_speed)
      .Field("m_iPlayerSpeedParam", &ArrestPolice::m_iPlayerSpeedParam)
      .Field("m_disappeartime", &ArrestPolice::m_disappeartime)
      .Field("m_kAnimator", &ArrestPolice::m_kAnimator)
      .Field("m_kMaterials", &ArrestPolice::m_kMaterials);
}

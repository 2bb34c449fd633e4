/*
 * Runs a guard as a state machine that is stepped once per AI update. The check type picks the
 * patrol or the alert step, and both advance the same kOutpostAIState, which tween completions and
 * SectorView also write. SectorView stores a seen runner and sets CATCH; the next patrol step then
 * swaps the guard for an arrest figure. Patrol goals come from random seeds and from the point
 * lists given to SetPoliceData. The steps only record an action, which OnAnimatorUpdate turns into
 * animator parameters.
 */
#include "game/guards/PoliceAI.h"

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/physics/character_controller.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "game/flow/ArtLevelClone.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "game/guards/SectorView.h"
#include "game/runners/ArrestPolice.h"
#include "game/runners/Player.h"
#include "game/ui/ScreenState.h"

using engine::Vector3;

namespace {

constexpr float kSweepFirstLeg = -45.0f;  // degrees: the first look to one side
// The legs are relative, so the first one is half as long to centre the sweep: from a heading of
// 90 the guard turns to 45, then swings to 135, back to 45, and so on.
constexpr float kSweepLeg = 90.0f;        // degrees: each swing after it

}  // namespace

// ---------------------------------------------------------------------------------------------
// Wake and set-up

void PoliceAI::OnAwake() {
  AIBase::OnAwake();
  engine::Ref<engine::GameObject> controller = engine::GameObject::FindWithTag("GameController");
  if (controller) m_kGameEntrance = controller->GetComponent<GameEntrance>();
  SetSectorsMaterial(0);
  Init();
}

void PoliceAI::Init() {
  // Neither step acts on NULL, so after Init the guard holds its post until an alert or a caller
  // of SetKOutpostAIState gives it another state.
  kOutpostAIState = OutpostAIState::NULL;
  m_kOutpostType = OutpostType::POLICE;
  m_kTrrigeStuckType = TrrigeStuckType::NULL;
  // Both counts must be set before InitSeed below reads them. They replace whatever the fields
  // held, such as the header's 30 for the second one.
  m_iSeedMaxRangeCount = 10;
  m_iSeedMinRangeCount = 10;
  m_kAIStateLifeTime = 1.0f;
  m_kCheckLifeTime = 1.0f;
  SectorView& cone = *m_kSectorView;
  // The cone gets copies: a later change of m_fEyeAngle or m_fEyeDistance does not reach it until
  // Init runs again.
  cone.viewAngle = m_fEyeAngle;
  cone.viewRadius = m_fEyeDistance;
  kPoliceCheckType = PoliceCheckType::NORMAL;
  m_kViewFlagObj->SetActive(false);
  InitSeed();
}

// The three lists have the same type, so a swapped argument still compiles; the order is check,
// normal, special. A walk already under way keeps its goal, since points are drawn only when a new
// goal is chosen.
void PoliceAI::SetPoliceData(const std::vector<Vector3>& _checkList, const std::vector<Vector3>& _normalList,
                             const std::vector<Vector3>& _speciallist) {
  m_kCheckPosList = _checkList;
  m_kNormalPoslist = _normalList;
  m_kSpecialPosList = _speciallist;
}

void PoliceAI::SetTrrigeStuckTypeEnter() {
  // An arrest is not interrupted, from the catch on: an alert between the catch and the arrest
  // (the next state step) would leave the runner caught for good and never arrested, free to run.
  if (kOutpostAIState == OutpostAIState::CATCH && m_kCatchPlayer) return;
  m_kViewFlagObj->SetActive(true);
  kPoliceCheckType = PoliceCheckType::SPECIAL;
  m_kSpecialCheckPoint = GetSpecialPoint();
  // STAND makes the next alert step measure the distance to the new point and turn to it, whatever
  // the guard was doing before.
  kOutpostAIState = OutpostAIState::STAND;
  ShowDanger(true);
}

// ---------------------------------------------------------------------------------------------
// State machine

void PoliceAI::OnAIStateUpdate() {
  if (ScreensPauseGame()) return;
  if (m_bStopThinking) {
    StopSweep();
    StopTurn();
    m_kNowRoleExcuteState = RoleExcuteState::IDLE;
    return;
  }
  const float dt = engine::Time::deltaTime();
  if (kPoliceCheckType == PoliceCheckType::SPECIAL || kPoliceCheckType == PoliceCheckType::JOBCHECK) {
    AlertStep(dt);
  } else {
    // A catch switches the check type to NORMAL from outside, in the middle of a look-around, so
    // the sweep is ended here and not only at the end of AlertStep.
    StopSweep();
    PatrolStep(dt);
  }
}

void PoliceAI::MoveToward(Vector3 p, float speed, float dt) {
  engine::Transform& self = transform();
  const Vector3 pos = self.position();
  const Vector3 to = p - pos;
  const float distance = to.magnitude();
  const float d = dt * speed;
  // Landing exactly on p prevents overshooting. With 3 units to go, speed 10 and dt 0.02, d is 0.2
  // and the guard moves by 0.2/3 of the vector. The zero test matters for a negative d, where the
  // first comparison fails and the division would be by zero.
  if (distance <= d || distance == 0.0f)
    self.SetPosition(p);
  else
    self.SetPosition(pos + to * (d / distance));
}

void PoliceAI::PatrolStep(float dt) {
  engine::Transform& self = transform();
  switch (kOutpostAIState) {
    case OutpostAIState::STAND:
      m_kNowRoleExcuteState = RoleExcuteState::IDLE;
      m_fNowCheckUserTime -= dt;
      if (m_fNowCheckUserTime <= 0) RandomWalkOrStand();
      break;
    case OutpostAIState::WALK: {
      // Taken once per goal: the turn's completion clears m_rorate and sets WALK again, and the
      // walk then goes on below.
      if (m_rorate) {
        kOutpostAIState = OutpostAIState::RORATE;
        break;
      }
      m_kNowRoleExcuteState = RoleExcuteState::WALK;
      // The way back to the post wins over any drawn goal. For a guard without a post
      // CatchBackPoint gives its own position, so it arrives in the same step.
      const Vector3 goal = isCatchBack                                         ? CatchBackPoint()
                           : m_kTrrigeStuckType == TrrigeStuckType::AWAKE ? m_kCurrentCheckPoint
                                                                               : m_kCurrentNormalPoint;
      if (Vector3::Distance(self.position(), goal) > m_fCheckDistance) {
        MoveToward(goal, m_fCatchSpeed, dt);
        self.LookAt(goal);
        break;
      }
      // Arrest hides the cone and gives the sectors the alarm look; arriving undoes both. Ordinary
      // walks pass through here as well.
      isCatchBack = false;
      ConeMeshObject().SetActive(true);
      SetSectorsMaterial(0);
      if (m_kTrrigeStuckType == TrrigeStuckType::AWAKE) {
        // Asks the cone at once instead of waiting for the sector's own update. The rest after an
        // arrest is counted in PoliceCatch and is not consulted here. An empty answer also clears
        // any runner held from before.
        m_kCatchPlayer = m_kSectorView->GetCatchPlayer();
        if (!m_kCatchPlayer) {
          kOutpostAIState = OutpostAIState::STAND;
          m_kTrrigeStuckType = TrrigeStuckType::END;
          m_fNowCheckUserTime = m_kAIStateLifeTime;
        } else {
          kOutpostAIState = OutpostAIState::CATCH;
        }
      } else {
        kOutpostAIState = OutpostAIState::STAND;
        m_fNowCheckUserTime = m_kAIStateLifeTime;
      }
      break;
    }
    case OutpostAIState::RORATE:
      if (m_RoteTween.IsActive()) break;
      // The tween is started once and RORATE_WAIT then does nothing; it is the tween's completion
      // that leads back to WALK.
      StartTurn();
      kOutpostAIState = OutpostAIState::RORATE_WAIT;
      break;
    case OutpostAIState::CATCH: CatchStep(); break;
    case OutpostAIState::CATCH_WAIT:
      // Tested before the subtraction, so the state ends one step after the timer drops below
      // zero: 0.03 at dt 0.02 goes to 0.01, then -0.01, and the third step leaves. Arrest does not
      // load this timer; it goes on from what the last stand left.
      if (m_fNowCheckUserTime < 0) {
        SetSectorsMaterial(0);
        kOutpostAIState = OutpostAIState::STAND;
      }
      m_fNowCheckUserTime -= dt;
      break;
    case OutpostAIState::RORATE_WAIT:
    case OutpostAIState::CHECK:
    case OutpostAIState::NULL:
    case OutpostAIState::ATTACK:
    case OutpostAIState::SPECIAL_CHECK: break;
  }
}

// Goes from STAND through WALK to SPECIAL_CHECK, then back to patrol or off. The distance is
// measured before the move, so an arrival is noticed one step after it happens.
void PoliceAI::AlertStep(float dt) {
  engine::Transform& self = transform();
  const float distance = Vector3::Distance(self.position(), m_kSpecialCheckPoint);
  switch (kOutpostAIState) {
    case OutpostAIState::STAND:
      m_kNowRoleExcuteState = RoleExcuteState::IDLE;
      if (distance > m_fCheckDistance) {
        kOutpostAIState = OutpostAIState::WALK;
        self.LookAt(m_kSpecialCheckPoint);
      } else {
        // A guard already at the alert point stands for 1 s and then sweeps for 4 s.
        m_SpecialFirstStandTime = 1.0f;
        m_SpecialSecondRorateTime = 4.0f;
        kOutpostAIState = OutpostAIState::SPECIAL_CHECK;
      }
      break;
    case OutpostAIState::WALK:
      if (distance > m_fCheckDistance) {
        m_kNowRoleExcuteState = RoleExcuteState::WALK;
        MoveToward(m_kSpecialCheckPoint, m_fPoliceSpeed, dt);
      } else {
        // The look-around timers keep what they hold: a fresh guard's 0.5 and 4.0.
        kOutpostAIState = OutpostAIState::SPECIAL_CHECK;
        m_kNowRoleExcuteState = RoleExcuteState::IDLE;
      }
      break;
    case OutpostAIState::SPECIAL_CHECK:
      // The two timers run one after the other. With 1.0 s and dt 0.25 the guard stands for four
      // steps, and the fifth starts the sweep.
      if (m_SpecialFirstStandTime > 0) {
        m_SpecialFirstStandTime -= dt;
        break;
      }
      if (m_SpecialSecondRorateTime > 0) {
        m_SpecialSecondRorateTime -= dt;
        // The sweep continues by itself through its completions. Without this flag each step would
        // start a new first leg.
        if (!isExcute) {
          StartSweep();
          isExcute = true;
        }
        break;
      }
      m_kViewFlagObj->SetActive(false);
      // A job guard is switched off when its look-around ends. Any other goes to STAND in patrol
      // mode, so even a guard that held its post in NULL before the alert patrols from now on.
      if (kPoliceCheckType == PoliceCheckType::JOBCHECK) {
        gameObject().SetActive(false);
        kOutpostAIState = OutpostAIState::NULL;
        m_kNowRoleExcuteState = RoleExcuteState::IDLE;
      } else {
        kPoliceCheckType = PoliceCheckType::NORMAL;
        kOutpostAIState = OutpostAIState::STAND;
      }
      StopSweep();
      isExcute = false;
      ShowDanger(false);
      m_kViewFlagObj->SetActive(false);
      break;
    default: break;
  }
}

void PoliceAI::CatchStep() {
  // While in CATCH the sector looks for no other runner. An alert can still take the guard out,
  // because SetTrrigeStuckTypeEnter refuses only when a runner is held.
  if (!m_kCatchPlayer) return;  // waits in CATCH
  Arrest(*m_kCatchPlayer);
}

void PoliceAI::Arrest(Player& r) {
  StopSweep();
  ShowDanger(true);
  // The turn has to be stopped before the state is set: its completion writes WALK, which would
  // replace CATCH_WAIT.
  StopTurn();
  kOutpostAIState = OutpostAIState::CATCH_WAIT;
  m_RoteTween = engine::Tween();
  SetSectorsMaterial(1);

  // Sectors pass over a runner with this flag, so no second guard picks it. PoliceCatch has set it
  // already, but the look at a check point in PatrolStep has not.
  r.IsCatchStatue = true;
  r.SetTouchControlState(true);
  r.m_kPreRoleExcuteState = RoleExcuteState::NULL;
  m_kViewFlagObj->SetActive(true);

  auto prefab = engine::Resources::Load("Role/LightPolice");
  engine::Ref<engine::GameObject> figure = prefab ? engine::Instantiate(prefab, nullptr) : nullptr;
  LD_FAIL_IF(!figure, "Role/LightPolice",
             "template fault: arrest guard template 'Role/LightPolice' is missing or broken; guard '" +
                 gameObject().name() + "' arrests nobody");
  engine::Transform& self = transform();
  figure->transform().SetPositionAndRotation(self.position(), self.rotation());
  engine::Ref<ArrestPolice> a = figure->GetComponent<ArrestPolice>();
  if (!a) {
    // A figure that cannot arrest is hidden, while the guard itself stays switched on.
    figure->SetActive(false);
    engine::ReportFault("Role/LightPolice", "template fault: arrest guard template 'Role/LightPolice' has no "
                                            "ArrestPolice; guard '" + gameObject().name() + "' arrests nobody");
    return;
  }
  a->SetArrestVedioData(r, r.m_kArrestTarget->position(), *this, ArrestPolice::ArrestPoliceType::RealPolice);

  r.m_kPlayerCotroller->SetEnabled(false);
  r.ResetAnimatorState(RoleExcuteState::IDLE);
  engine::GameObject& cone = ConeMeshObject();
  gameObject().SetActive(false);
  // Switched off separately from the guard, so the cone stays hidden when the guard is switched on
  // again, until PatrolStep shows it on arrival.
  cone.SetActive(false);
  // PoliceCatch counts this down and looks for nobody until it is used up.
  m_fCatchRestUseTime = m_kCatchRestTime;
  m_kGameEntrance->m_kArrestPoliceList.push_back(a);
}

Vector3 PoliceAI::CatchBackPoint() const {
  // The guard made from post i is named i; any other name means it has no post to go back to,
  // so it patrols on from where it stands.
  const std::string& name = gameObject().name();
  int index = -1;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
  // The whole name must be a number that is not negative: "12" gives post 12, while "12a" stops
  // early, "-1" fails the sign test, and an empty or overflowing name sets ec.
  const bool isIndex = ec == std::errc() && end == name.data() + name.size() && index >= 0;
  if (isIndex && m_kGameEntrance) {
    const GameSceneLevel* level = m_kGameEntrance->m_kGameSceneLv.Get();
    const ArtLevelClone* art = level ? level->m_kArtLevelClone.Get() : nullptr;
    if (art && static_cast<std::size_t>(index) < art->m_kPoliceTrans.size()) {
      if (const engine::Transform* post = art->m_kPoliceTrans[static_cast<std::size_t>(index)].Get())
        return post->position();
    }
  }
  return transform().position();
}

// ---------------------------------------------------------------------------------------------
// Turning and sweeping

void PoliceAI::StartTurn() {
  engine::Transform& self = transform();
  const float a = self.localEulerAngles().y;
  // Turns the guard for real just to read the target yaw; the old yaw is put back below before the
  // tween starts, all within this call.
  self.LookAt(m_kTrrigeStuckType == TrrigeStuckType::END ? m_kCurrentNormalPoint : m_kCurrentCheckPoint);
  float b = self.localEulerAngles().y;
  // Picks the shorter way round. From 350 to 10 the difference is -340, so b becomes 370 and the
  // turn is +20; from 10 to 350 it becomes -20.
  if (b - a > 180.0f)
    b -= 360.0f;
  else if (b - a < -180.0f)
    b += 360.0f;
  // Pitch and roll are set to zero, not restored, so the guard starts its turn upright.
  self.SetLocalEulerAngles({0.0f, a, 0.0f});
  engine::Ref<PoliceAI> me(this);
  m_RoteTween = engine::tween::LocalRotateAdd(self, {0.0f, b - a, 0.0f}, m_fRoteTime).SetLink(*this).OnComplete([me] {
    PoliceAI& p = *me;
    p.m_rorate = false;
    p.m_RoteTween = engine::Tween();
    p.kOutpostAIState = OutpostAIState::WALK;
  });
}

void PoliceAI::StartSweep() {
  engine::Ref<PoliceAI> me(this);
  m_specialCheckTween = engine::tween::LocalRotateAdd(transform(), {0.0f, kSweepFirstLeg, 0.0f}, m_specialRoteTime)
                            .SetEase(engine::Ease::Linear)
                            .SetLink(*this)
                            .OnComplete([me] { me->RoteLoop(); });
}

// Swings +90 and then -90, and the second completion calls this again, so the sweep has no end of
// its own. Each leg is stored in m_specialCheckTween, which lets StopSweep reach whichever one is
// running.
void PoliceAI::RoteLoop() {
  engine::Ref<PoliceAI> me(this);
  m_specialCheckTween = engine::tween::LocalRotateAdd(transform(), {0.0f, kSweepLeg, 0.0f}, m_specialRoteTime)
                            .SetEase(engine::Ease::Linear)
                            .SetDelay(m_specialRoteDelayTime)
                            .SetLink(*this)
                            .OnComplete([me] {
                              PoliceAI& p = *me;
                              p.m_specialCheckTween =
                                  engine::tween::LocalRotateAdd(p.transform(), {0.0f, -kSweepLeg, 0.0f},
                                                                p.m_specialRoteTime)
                                      .SetEase(engine::Ease::Linear)
                                      .SetDelay(p.m_specialRoteDelayTime)
                                      .SetLink(p)
                                      .OnComplete([me] { me->RoteLoop(); });
                            });
}

void PoliceAI::StopSweep() { m_specialCheckTween.Kill(); }

void PoliceAI::StopTurn() { m_RoteTween.Kill(); }

// ---------------------------------------------------------------------------------------------
// Looks

void PoliceAI::SetSectorsMaterial(std::size_t index) {
  LD_FAIL_IF(index >= m_kMaterials.size(), gameObject().name(),
             "template fault: guard '" + gameObject().name() + "' has " + std::to_string(m_kMaterials.size()) +
                 " looks in m_kMaterials, needs 2 (normal, alarm); its sectors keep their look");
  m_kSectorView->m_kNowMeshRender->SetSharedMaterial(m_kMaterials[index]);
  m_kSectorCircleView->m_kNowMeshRender->SetSharedMaterial(m_kMaterials[index]);
}

engine::GameObject& PoliceAI::ConeMeshObject() const { return m_kSectorView->m_kNowMeshRender->gameObject(); }

// ---------------------------------------------------------------------------------------------
// Points and seeds

engine::Vector3 PoliceAI::GetNormalPoint() {
  // Without points the goal is the world origin, and the guard would walk there. GetSpecialPoint
  // and GetCheckPoint answer an empty list the same way.
  if (m_kNormalPoslist.empty()) return Vector3::zero();
  return m_kNormalPoslist[static_cast<std::size_t>(GetRandomIndex(0, static_cast<int>(m_kNormalPoslist.size())))];
}

engine::Vector3 PoliceAI::GetSpecialPoint() {
  if (m_kSpecialPosList.empty()) return Vector3::zero();
  return m_kSpecialPosList[static_cast<std::size_t>(GetRandomIndex(0, static_cast<int>(m_kSpecialPosList.size())))];
}

engine::Vector3 PoliceAI::GetCheckPoint() {
  if (m_kCheckPosList.empty()) return Vector3::zero();
  // The upper bound is excluded: the last check point is never chosen when there are two or more.
  const int n = static_cast<int>(m_kCheckPosList.size());
  // A single point gives the empty range (0, 0), which yields index 0, so a lone check point is
  // still used.
  return m_kCheckPosList[static_cast<std::size_t>(GetRandomIndex(0, n - 1))];
}

int PoliceAI::GetRandomIndex(int min, int max) {
  // An empty range gives its lower bound, so the index always lies inside the list.
  if (max <= min) return min;
  return engine::Random::Range(min, max);
}

void PoliceAI::InitSeed() {
  // The first loop draws seeds at or above the threshold and the second draws seeds below it, so
  // the two counts set the odds between check points and normal points. Seeds are appended, so
  // calling Init again adds to the old ones.
  for (int i = 0; i < m_iSeedMaxRangeCount; ++i) seeds.push_back(engine::Random::Range(m_iThingkSeed, 100));
  for (int i = 0; i < m_iSeedMinRangeCount; ++i) seeds.push_back(engine::Random::Range(0, m_iThingkSeed));
}

int PoliceAI::GetSeed() {
  if (seeds.empty()) return 0;
  const int n = static_cast<int>(seeds.size());
  // The last seed is never drawn when there are two or more, and it belongs to the low group.
  // After one Init that leaves 10 high and 9 low seeds, so a check point is slightly more likely.
  return seeds[static_cast<std::size_t>(GetRandomIndex(0, n - 1))];
}

void PoliceAI::RandomWalkOrStand() {
  // Always ends in WALK, whatever the seed; standing happens only between walks. The seed decides
  // just the kind of goal, and 50 itself already means a check point at the default threshold.
  kOutpostAIState = OutpostAIState::WALK;
  const int seed = GetSeed();
  Vector3 goal;
  if (seed < m_iThingkSeed) {
    m_kTrrigeStuckType = TrrigeStuckType::END;
    m_kCurrentNormalPoint = GetNormalPoint();
    goal = m_kCurrentNormalPoint;
  } else {
    m_kTrrigeStuckType = TrrigeStuckType::AWAKE;
    m_kCurrentCheckPoint = GetCheckPoint();
    goal = m_kCurrentCheckPoint;
  }
  const engine::Transform& self = transform();
  // The angle is three-dimensional, so a goal straight ahead but higher or lower also asks for a
  // turn, though StartTurn then has no yaw to change.
  m_rorate = Vector3::Angle(self.forward(), goal - self.position()) > 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Animation

namespace {
// The order must match the names below, because the values index that array. kNoParameter is both
// its size and the mark for raising nothing.
enum GuardParameter : std::size_t { kWalk, kIdle, kRun, kCatch, kNoParameter };
constexpr std::string_view kGuardParameters[kNoParameter] = {"walk", "idle", "run", "catch"};
}  // namespace

void PoliceAI::ResetAnimationParam() {
  engine::Animator& a = *m_kAnimator;
  for (std::string_view name : kGuardParameters) a.SetBool(name, false);
}

void PoliceAI::OnAnimatorUpdate() {
  engine::Animator* a = m_kAnimator.Get();
  if (!a) return;
  std::size_t on = kNoParameter;
  switch (m_kNowRoleExcuteState) {
    case RoleExcuteState::IDLE:
    case RoleExcuteState::CHECK: on = kIdle; break;
    case RoleExcuteState::WALK: on = kWalk; break;
    case RoleExcuteState::CATCH:
    case RoleExcuteState::ATTACK: on = kCatch; break;
    // An action without a case lowers all four parameters. No case raises "run", so it is always
    // lowered here.
    default: break;
  }
  // Every guard, every frame: each parameter is set once to where clearing them all and raising
  // one would leave it; transitions only look at the values after both. Once they stand so,
  // nothing is set again until the raised one or some parameter of the animator changes.
  const engine::TextKey key = engine::KeyOf(on < kNoParameter ? kGuardParameters[on] : std::string_view{});
  if (m_kRaisedParameter.Holds(*a, key)) return;
  bool all = true;
  for (std::size_t i = 0; i < kNoParameter; ++i) {
    a->SetBool(kGuardParameters[i], i == on);
    bool value = false;
    all = a->FindBool(kGuardParameters[i], &value) && all;
  }
  // If a lookup failed, the mark is not set and the next frame sets all the parameters again.
  if (all) m_kRaisedParameter.Set(*a, key);
}

// ---------------------------------------------------------------------------------------------

void PoliceAI::Register(engine::TypeRegistry& r) {
  // Init overwrites kPoliceCheckType, m_kOutpostType, m_kTrrigeStuckType and both seed counts, so
  // values given to them before wake do not last. The state, the stand timer and the seeds are not
  // in this list.
  auto b = r.Component<PoliceAI>("PoliceAI");
  BaseFields(b)
      .Field("m_kViewFlagObj", &PoliceAI::m_kViewFlagObj)
      .Field("kPoliceCheckType", &PoliceAI::kPoliceCheckType)
      .Field("m_kSectorView", &PoliceAI::m_kSectorView)
      .Field("m_kSectorCircleView", &PoliceAI::m_kSectorCircleView)
      .Field("m_iSoucreId", &PoliceAI::m_iSoucreId)
      .Field("m_kOutpostType", &PoliceAI::m_kOutpostType)
      .Field("m_kTrrigeStuckType", &PoliceAI::m_kTrrigeStuckType)
      .Field("m_fPoliceSpeed", &PoliceAI::m_fPoliceSpeed)
      .Field("m_fCheckDistance", &PoliceAI::m_fCheckDistance)
      .Field("m_kNormalPoslist", &PoliceAI::m_kNormalPoslist)
      .Field("m_kCheckPosList", &PoliceAI::m_kCheckPosList)
      .Field("m_kSpecialPosList", &PoliceAI::m_kSpecialPosList)
      .Field("m_fEyeAngle", &PoliceAI::m_fEyeAngle)
      .Field("m_fEyeDistance", &PoliceAI::m_fEyeDistance)
      .Field("m_fCatchSpeed", &PoliceAI::m_fCatchSpeed)
      .Field("m_fRoteTime", &PoliceAI::m_fRoteTime)
      .Field("m_kMaterials", &PoliceAI::m_kMaterials)
      .Field("m_fCatchRestUseTime", &PoliceAI::m_fCatchRestUseTime)
      .Field("m_kCatchRestTime", &PoliceAI::m_kCatchRestTime)
      .Field("m_specialRoteTime", &PoliceAI::m_specialRoteTime)
      .Field("m_specialRoteDelayTime", &PoliceAI::m_specialRoteDelayTime)
      .Field("m_bStopThinking", &PoliceAI::m_bStopThinking)
      .Field("m_iThingkSeed", &PoliceAI::m_iThingkSeed)
      .Field("m_iSeedMaxRangeCount", &PoliceAI::m_iSeedMaxRangeCount)
      .Field("m_iSeedMinRangeCount", &PoliceAI::m_iSeedMinRangeCount)
      .Field("m_rorate", &PoliceAI::m_rorate)
      .Field("isCatchBack", &PoliceAI::isCatchBack)
      .Field("m_kViewChiled", &PoliceAI::m_kViewChiled)
      .Field("target", &PoliceAI::target)
      .Field("m_policSectorView", &PoliceAI::m_policSectorView)
      .Field("m_fNowStateUserTime", &PoliceAI::m_fNowStateUserTime)
      .Field("Test", &PoliceAI::Test);
}

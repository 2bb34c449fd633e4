/*
 * Drives one runner of the chase, either the touch-controlled main runner or an AI one, from
 * set-up through route movement and hiding to capture. SetRoleData stores the runner's identity
 * and hands over to Init, which relies on children that Awake looks up. After that two fields
 * carry the shared state: kNowRoleExcuteState says what the runner does, m_kWalkForwardType what
 * kind of route leg it is on. FixedUpdate lets an AI runner decide and walk, while Update turns
 * both fields into animator bools and, for jumps and some other states, into movement. State
 * changes normally go through ResetAnimatorState, so that the old bools drop first.
 * NewMainPlayerTouchExcute and NewMainPlayerExcuteStatue form a second state machine for the main
 * runner, over the same state field but with its own animator.
 */
#include <climits>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/assets/resources.h"
#include "engine/core/fault.h"
#include "engine/physics/character_controller.h"
#include "engine/tween/tweens.h"

#include "game/runners/Player.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "game/guards/PoliceAI.h"
#include "game/runners/Emoticon.h"
#include "game/runners/TouchControl.h"
#include "game/triggers/EndStriggle.h"
#include "game/triggers/HideCatchTriigle.h"
#include "game/ui/UIcontrol.h"

using engine::Vector3;

namespace {

constexpr float kGroundAngle = 10.0f;  // below: a flat leg
constexpr float kClimbAngle = 80.0f;   // above: a climb; in between a jump
// World units. MatchForward compares it with the horizontal distance on a flat leg and with the
// height difference on the other legs.
constexpr float kMatchDistance = 1.5f;
constexpr float kTurnRate = 0.3f;      // fraction of the fixed step used by a turning flat step
constexpr float kLineUpSpacing = 1.9f;  // world units between AI runners in the start line-up
constexpr float kLineUpPace = 0.21f;    // share of m_speed x step closed of the x gap to the line-up
constexpr int kMaxSeedCount = 10000;   // above: a draw-list count is a template fault
constexpr float kCatchLossDelay = 1.0f;  // s from the knock-out to the loss
constexpr const char* kRunToStopState = "Run To Stop";

// The base layer plays the state and has not yet finished its first pass.
bool PlaysFirstPass(const engine::Animator& animator, std::string_view stateName) {
  // From a normalised time of 1.0 on the answer is false even if the state is still current, so a
  // looping state counts as playing for its first pass only.
  float normalizedTime = 0;
  return animator.CurrentStateIs(0, stateName, &normalizedTime) && normalizedTime < 1.0f;
}

// Logged once per call site, runner and text (the fault path of the engine): one site names
// several children.
void TemplateFault(const engine::GameObject& runner, const std::string& what,
                   engine::FaultSite site = engine::FaultSite::Current()) {
  // The site is a default argument, which C++ evaluates at the caller, so two places that report
  // the same text for the same runner still count as two sites.
  engine::ReportFault(runner.name() + ": " + what, "template fault: runner '" + runner.name() + "' " + what,
                      engine::LogLevel::Warning, site);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Wake and set-up

void Player::Awake() {
  engine::Transform& self = transform();
  // A missing child leaves its field empty; whatever uses the field later stops at it.
  auto child = [&](const char* name) {
    engine::Ref<engine::Transform> t = self.Find(name);
    if (!t) TemplateFault(gameObject(), std::string("has no child '") + name + "'");
    return t;
  };
  m_followTarget = child("Follow");
  m_followTarget_plus = child("follow_plus");
  if (engine::Ref<engine::Transform> emoticon = child("Emoticon")) {
    m_kMainPlayerEmotion = emoticon->gameObject().GetComponent<Emoticon>();
    // The link goes both ways: the runner keeps the emoticon to show emojis on capture, and the
    // emoticon gets the runner it belongs to.
    if (m_kMainPlayerEmotion) m_kMainPlayerEmotion->m_Player = engine::Ref<Player>(this);
    else TemplateFault(gameObject(), "has no Emoticon on its child 'Emoticon'");
  }
  m_CreatePoint = child("CreatePoint");
  m_kArrestTarget = child("ArrestPoint");
  // Kept as a game object rather than a transform, because Init switches it on with SetActive.
  if (engine::Ref<engine::Transform> overlap = child("OverlapRay")) m_OverLapColler = &overlap->gameObject();
}

// All fields are stored before Init runs, since Init branches on the type and reads the route
// through the entrance. Two of the values do not survive it: Init draws a random name for an AI
// runner and replaces the born position with the current local position.
void Player::SetRoleData(engine::Ref<Player> mainPlayer, const std::string& roleName, int playerId,
                         Vector3 bornPosition, Vector3 bornAngles, engine::Ref<GameEntrance> gameEntrance,
                         PlayerType type) {
  m_kMainPlayer = mainPlayer;
  m_sRoleName = roleName;
  m_IPlayerId = playerId;
  m_vBornPosition = bornPosition;
  m_vBornRoration = bornAngles;
  m_kGameEntrance = gameEntrance;
  m_kPlayerType = type;
  Init();
}

// Needs the entrance with its scene level, a CharacterController on this object and the overlap
// object in place, as it uses all three without a check. It can run again on the same runner: the
// route is rebuilt, while the cage and a filled draw list are kept.
void Player::Init() {
  IsCatchStatue = false;
  kAiPlayerStopThinkStatue = false;
  m_kMainPlayerStopTouch = false;
  m_bMoveToStopState = false;
  m_bPrisonEnd = false;
  // One below index 0, so that a hiding spot with HideIndex 0 still counts as ahead in
  // CanEnterNextHideWall.
  m_iHideBoxCount = -1;

  m_kPlayerCotroller = GetComponent<engine::CharacterController>();
  SetDeafaultBody(m_iBodyId);

  m_bIsEnterWall = false;
  // ResetData puts the runner back here, also in local space. The runner must therefore stand at
  // its start place before SetRoleData is called.
  m_vBornPosition = transform().localPosition();
  kNowRoleExcuteState = RoleExcuteState::IDLE;

  m_kPlayerCotroller->SetEnabled(true);
  m_OverLapColler->SetActive(true);

  // The search runs only while no cage is set. The cage found here is hidden at once;
  // PlayCatchEffect shows it on capture and ResetData hides it again.
  if (!m_kCatchEffect) {
    m_kCatchEffect = transform().Find("Cage");
    if (!m_kCatchEffect) {
      // A template fault stops Init here, as any missing reference would.
      TemplateFault(gameObject(), "has no capture effect and no child 'Cage'");
      return;
    }
    m_kCatchEffect->gameObject().SetActive(false);
  }

  // The points are copied as world positions, so the runner follows the route as it was at set-up
  // even if a point object moves later. Clearing first keeps a second Init from appending the
  // route twice.
  m_kPlayerForwardPosition.clear();
  for (const engine::Ref<engine::Transform>& point : m_kGameEntrance->m_kGameSceneLv->m_kRoleFowardPostionList)
    m_kPlayerForwardPosition.push_back(point->position());

  if (m_kPlayerType == PlayerType::AI) {
    m_sRoleName = UIcontrol::Instance->GetRandomName();
    // The list is drawn once and kept, so a later Init does not change the runner's odds.
    if (seeds.empty()) InitSeed();
    // The upper bound is excluded, so the draw is 0 or 1 and each start state has an even chance.
    kAiThinkType = engine::Random::Range(0, 2) == 0 ? AIThinkType::IDLE : AIThinkType::WALK;
  }

  if (m_kPlayerType == PlayerType::ROLE) {
    if (!m_kPlayerForwardPosition.empty()) {
      m_vCurrentForwardPos = m_kPlayerForwardPosition[0];
      m_iForwardIndex = 0;
    } else {
      // Without a first point the runner keeps heading for (0, 0, 0); flat legs do not use it.
      TemplateFault(gameObject(), "is in a level without route points");
    }
    m_ktouchControl = GetComponent<TouchControl>();
    // False means not stopped, the same value SetTouchControlState passes on when it releases the
    // runner.
    m_ktouchControl->SetGameState(false);
  }
}

// Puts the runner back at its start for another attempt without running Init again: the body, the
// copied route, the name and the draw list stay as they are. The cage and the animator are used
// directly, so Init must have completed before.
void Player::ResetData() {
  IsCatchStatue = false;
  m_bPrisonEnd = false;
  m_bMoveToStopState = false;
  m_iHideBoxCount = -1;
  m_kCatchEffect->gameObject().SetActive(false);
  m_iForwardIndex = 0;
  kNowRoleExcuteState = RoleExcuteState::IDLE;
  m_kWalkForwardType = WalkForwardType::Ground;
  m_bIsEnterWall = false;
  transform().SetLocalPosition(m_vBornPosition);
  m_kPlayerAnmator->Play("Idle");
  gameObject().SetActive(true);
  if (m_kPlayerType == PlayerType::AI) {
    kAiPlayerStopThinkStatue = false;
  } else {
    m_kMainPlayerStopTouch = false;
    m_ktouchControl->SetGameState(false);
  }
}

// ---------------------------------------------------------------------------------------------
// Route movement

void Player::MoveToPos(Vector3 target, bool forward, WalkForwardType kind) {
  engine::Transform& self = transform();
  switch (kind) {
    case WalkForwardType::Up: m_kNowForward = Vector3::up(); break;
    case WalkForwardType::Down: m_kNowForward = Vector3::down(); break;
    case WalkForwardType::JUMPDOWN:
    case WalkForwardType::JUMPUP:
      // Only the state changes here; PlayAnimtion then moves the runner towards
      // m_vCurrentForwardPos on each Update for as long as the state is JUMP. Returning early
      // keeps the Translate at the end from adding a second movement.
      ResetAnimatorState(RoleExcuteState::JUMP);
      // The jump itself is flown by the animation step.
      m_kNowForward = m_vCurrentForwardPos - self.position();
      return;
    case WalkForwardType::Ground:
      if (!forward) {
        const Vector3 pos = self.position();
        // Levelling the target with the runner keeps the turn around the vertical axis, so a
        // higher or lower target does not tilt the runner.
        target.y = pos.y;
        const Vector3 v = target - pos;
        m_fAccumulateAngle += Vector3::Angle(self.forward(), v);
        const engine::Quaternion look = engine::Quaternion::LookRotation(v, Vector3::up());
        // The turn closes a small share of what is left on each call. With a fixed step of 0.02 s
        // the share is 0.02 x 0.3 = 0.006, so a 90 degree gap shrinks by roughly half a degree in
        // one call.
        self.SetRotation(engine::Quaternion::Lerp(self.rotation(), look, engine::Time::fixedDeltaTime() * kTurnRate));
      }
      // A flat leg runs along world left whichever way the runner faces; the turn above changes
      // only the look, not the course.
      m_kNowForward = Vector3::left();
      break;
  }
  // World space matters here: in local space the runner's own rotation would bend the climbing and
  // running directions.
  self.Translate(m_kNowForward * m_speed * engine::Time::deltaTime(), engine::Space::World);
}

void Player::Move() {
  // The flag is refreshed first, so the runner moves again in the same call in which the stop
  // animation is found to be over. Move passes forward as true, so MoveToPos does not read the
  // zero target.
  SyncMoveToStopState();
  if (!m_bMoveToStopState) MoveToPos(Vector3::zero(), true, m_kWalkForwardType);
}

// Holds the flag just as long as the base layer plays the stopping state. A runner without an
// animator loses the flag at once, as nothing could end the wait for it.
void Player::SyncMoveToStopState() {
  if (!m_bMoveToStopState) return;
  const engine::Animator* a = m_kPlayerAnmator.Get();
  if (!a || !a->CurrentStateIs(0, kRunToStopState)) m_bMoveToStopState = false;
}

// Steps to the next route point and sorts the new leg by the angle between the runner's forward
// and the way to that point; true means a jump. With forward (-1, 0, 0), an offset of (-10, 1, 0)
// gives about 6 degrees, a flat leg; (-3, 3, 0) gives 45, a jump up; (0, 4, 0) gives 90, a climb
// up. Exactly 10 or 80 degrees is still a jump. Past the end of the route the last point stays the
// target, but the leg is sorted anew.
bool Player::ChangeForward() {
  // The index only grows; it stops short of overflowing after a (never seen) 2^31 corners.
  if (m_iForwardIndex < INT_MAX) ++m_iForwardIndex;
  if (m_iForwardIndex >= 0 && static_cast<std::size_t>(m_iForwardIndex) < m_kPlayerForwardPosition.size())
    m_vCurrentForwardPos = m_kPlayerForwardPosition[static_cast<std::size_t>(m_iForwardIndex)];

  engine::Transform& self = transform();
  const Vector3 pos = self.position();
  // Vector3::Angle is 0 below a length product of 1e-15, so a point at the
  // runner's own position reads as a flat leg.
  const float angle = Vector3::Angle(self.forward(), m_vCurrentForwardPos - pos);
  // A point at equal height is not higher, so a steep angle to it counts as a climb down and a
  // medium one as a jump down.
  const bool higher = m_vCurrentForwardPos.y > pos.y;

  if (angle < kGroundAngle) {
    m_kWalkForwardType = WalkForwardType::Ground;
    m_kRorateBody->SetLocalEulerAngles(Vector3::zero());
    // Drops the bool of the previous leg, such as "up". The state itself may stay WALK, so
    // ResetAnimatorState would not clear it; PlayAnimtion then raises the bool for the new leg.
    ResetAnimatorStateParam();
    return false;
  }
  if (angle > kClimbAngle) {
    if (higher) {
      m_kWalkForwardType = WalkForwardType::Up;
      m_kRorateBody->SetLocalEulerAngles(Vector3::zero());
    } else {
      // Climbing down, the body faces back toward the wall.
      m_kWalkForwardType = WalkForwardType::Down;
      m_kRorateBody->SetLocalEulerAngles({0, -180, 0});
    }
    ResetAnimatorStateParam();
    return false;
  }
  m_kWalkForwardType = higher ? WalkForwardType::JUMPUP : WalkForwardType::JUMPDOWN;
  m_kRorateBody->SetLocalEulerAngles(Vector3::zero());
  ResetAnimatorStateParam();
  return true;
}

// Returns the point to head for, after moving on to the next one if the current point is close
// enough. On a flat leg height is ignored: from (0, 0, 0) a point at (3, 9, 4) is 5 away. On a
// climb from y 9 to y 10 the difference is 1, below 1.5, so the point counts as reached.
Vector3 Player::MatchForward() {
  const Vector3 pos = transform().position();
  float distance;
  if (m_kWalkForwardType == WalkForwardType::Ground) {
    const float dx = m_vCurrentForwardPos.x - pos.x;
    const float dz = m_vCurrentForwardPos.z - pos.z;
    distance = std::sqrt(dx * dx + dz * dz);
  } else {
    distance = m_vCurrentForwardPos.y - pos.y;  // signed: a point below always counts as reached
  }
  if (distance < kMatchDistance) UpdateForwardPos();
  return m_vCurrentForwardPos;
}

// Finds the current point by its position and not by m_iForwardIndex, which stays unchanged. The
// first equal entry wins, so route points need distinct positions for the runner to get past them.
// On the last point, or for a position that is not in the route, nothing changes.
void Player::UpdateForwardPos() {
  for (std::size_t i = 0; i < m_kPlayerForwardPosition.size(); ++i) {
    if (m_kPlayerForwardPosition[i] == m_vCurrentForwardPos) {
      if (i + 1 < m_kPlayerForwardPosition.size()) m_vCurrentForwardPos = m_kPlayerForwardPosition[i + 1];
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Frame and physics step, control

void Player::Update() {
  // Move does the same, but a runner that is not moving does not call Move, so the flag is also
  // refreshed once per frame here.
  SyncMoveToStopState();
  PlayAnimtion();
  HiddenTooLongCheck();
}

// Counts the main runner's time at a wall and sends for one guard at the limit. Time away from the
// wall is not counted, but this method does not zero the sum either: with a limit of 5 s, stays of
// 3 s and 2 s add up to it.
void Player::HiddenTooLongCheck() {
  if (!m_JobPoliceCreate || m_kPlayerType != PlayerType::ROLE || !m_bIsEnterWall || isCreateJobPolice) return;
  m_fHideCatchBoxDetailTime += engine::Time::deltaTime();
  if (m_fHideCatchBoxDetailTime < m_fHideCatchTime) return;
  m_fHideCatchBoxDetailTime = 0;
  // Set before the guard is created, so a guard template that fails is tried once and not again on
  // every frame.
  isCreateJobPolice = true;
  CreateJobPoliceCatch();
}

// ---------------------------------------------------------------------------------------------
// Capture

void Player::CatchEcute() {
  // Shows the capture at once and delays its outcome: the emoji and the cage come first, the loss
  // a second later.
  m_kMainPlayerEmotion->ShowEmoji(Emoticon::EmoticonType::Fail);
  PlayCatchEffect();
  engine::Ref<Player> me(this);
  // The zero-length scale to (1, 1, 1) mainly serves as a timer, since what counts is the delay
  // and the callback.
  ThisTween = engine::tween::Scale(transform(), Vector3::one(), 0.0f)
                  .SetEase(engine::Ease::Linear)
                  .SetDelay(kCatchLossDelay)
                  .SetLink(*this)
                  .OnComplete([me] {
                    Player& p = *me;
                    // An AI runner is caught in the same way, but only the main runner's capture
                    // loses the game.
                    if (p.m_kPlayerType == PlayerType::ROLE) p.m_kGameEntrance->FailGame();
                  });
}

void Player::PlayCatchEffect() {
  engine::GameObject& cage = m_kCatchEffect->gameObject();
  if (!cage.activeSelf()) cage.SetActive(true);
}

void Player::CreateJobPoliceCatch() {
  auto prefab = engine::Resources::Load("Role/Police");
  // A template that does not load and one that cannot be instantiated both end as a null object,
  // so the single check below covers both.
  engine::Ref<engine::GameObject> go = prefab ? engine::Instantiate(prefab, nullptr) : nullptr;
  LD_FAIL_IF(!go, "Role/Police",
             "template fault: guard template 'Role/Police' is missing or broken; no guard comes for runner '" +
                 gameObject().name() + "'");
  // The guard must be placed before LookAt below, because its facing is worked out from where it
  // stands.
  go->transform().SetPosition(m_kJobPoliceCreatePoint->position());
  engine::Ref<PoliceAI> police = go->GetComponent<PoliceAI>();
  if (!police) {
    // The object already exists at this point; switching it off keeps a guard without a brain from
    // standing in the level.
    go->SetActive(false);
    engine::ReportFault("Role/Police", "template fault: guard template 'Role/Police' has no PoliceAI; no guard comes");
    return;
  }
  go->SetActive(true);
  police->SetKPoliceCheckType(PoliceCheckType::JOBCHECK);
  police->SetKOutpostAIState(AIBase::OutpostAIState::STAND);
  police->m_kOutpostType = AIBase::OutpostType::JOBPOLICE;
  const Vector3 target = m_kJobPoliceTargetPoint->position();
  go->transform().LookAt(target);
  // The target the guard faces is also its check point, and the list entry below makes the guard
  // known to the entrance.
  police->m_kSpecialCheckPoint = target;
  m_kGameEntrance->m_kJobPoliceList.push_back(police);
}

// Nothing advances while the start or debug screen is open; without a UI instance that gate is
// skipped. A caught runner, or an AI runner that was told to stop, neither thinks nor updates the
// slider. The main runner does no thinking here and goes straight to the slider.
void Player::FixedUpdate() {
  if (const UIcontrol* ui = UIcontrol::Instance.Get(); ui && (ui->startUI->activeSelf() || ui->DEBUGUI->activeSelf()))
    return;
  if (IsCatchStatue || kAiPlayerStopThinkStatue) return;
  if (m_kPlayerType == PlayerType::AI) AIThink();
  if (GameEntrance* game = m_kGameEntrance.Get()) game->UpdateSlider(*this);
}

// Stops or releases either kind of runner, each through its own flag. Both directions end in IDLE,
// so a released runner starts from standing and not from what it did before the stop.
void Player::SetTouchControlState(bool stop) {
  if (m_kPlayerType == PlayerType::AI) {
    kAiPlayerStopThinkStatue = stop;
  } else {
    m_kMainPlayerStopTouch = stop;
    m_ktouchControl->SetGameState(stop);
  }
  ResetAnimatorState(RoleExcuteState::IDLE);
}

// Blocks touch input as SetTouchControlState(true) does, but leaves the current state and
// animation running. It is for the main runner, as Init fetches the touch control for that type
// only.
void Player::SetVectorGameState() {
  m_kMainPlayerStopTouch = true;
  m_ktouchControl->SetGameState(true);
}

// ---------------------------------------------------------------------------------------------
// Alternate main-runner action machine

void Player::NewMainPlayerTouchExcute() {
  if (!m_ktouchControl) return;
  switch (m_ktouchControl->m_kTouchState) {
    case TouchControl::TouchState::REAPTING: ChangeNewMainPlayerExcuteStatue(RoleExcuteState::RUN); break;
    case TouchControl::TouchState::UP:
      // The 3 seconds are used up by the RUN to IDLE branch of NewMainPlayerExcuteStatue, which
      // plays the stopping clip until they have run out.
      m_fNowActionExcuteTime = 3.0f;
      ChangeNewMainPlayerExcuteStatue(RoleExcuteState::IDLE);
      break;
    case TouchControl::TouchState::NULL: ChangeNewMainPlayerExcuteStatue(RoleExcuteState::IDLE); break;
    case TouchControl::TouchState::DOWN: break;
  }
}

// Carries out one step of the current state. IDLE also looks at m_kPreRoleExcuteState: coming from
// RUN it first plays the stopping clip, and only when the timer is used up does it record IDLE as
// the previous state, which opens the branch for standing still.
void Player::NewMainPlayerExcuteStatue() {
  const float dt = engine::Time::deltaTime();
  engine::Transform& self = transform();
  switch (kNowRoleExcuteState) {
    case RoleExcuteState::IDLE:
      if (m_kPreRoleExcuteState == RoleExcuteState::IDLE) {
        if (m_kNewAnimationClipType == AnimationClipType::LOOKROUND) {
          m_fNowActionExcuteTime -= dt;
          if (m_fNowActionExcuteTime <= 0) {
            ChangeAnimation(AnimationClipType::IDLE);
            m_kPreRoleExcuteState = kNowRoleExcuteState;
          }
        } else {
          // The draw gives 0 to 9, and 0 to 3 pass, so each call at a wall has a 40 percent chance
          // to start looking round. While that clip is on, the timer branch above runs instead and
          // no new draw is made.
          if (m_bIsEnterWall && engine::Random::Range(0, 10) <= 3) {
            ChangeAnimation(AnimationClipType::LOOKROUND);
            m_fNowActionExcuteTime = 3.0f;
          }
          m_kPreRoleExcuteState = kNowRoleExcuteState;
        }
      } else if (m_kPreRoleExcuteState == RoleExcuteState::RUN) {
        ChangeAnimation(AnimationClipType::RUN_TO_IDLE);
        m_fNowActionExcuteTime -= dt;
        m_kNewPlayerAnimator->SetBool("run", false);
        if (m_fNowActionExcuteTime <= 0) {
          ChangeAnimation(AnimationClipType::IDLE);
          m_kPreRoleExcuteState = kNowRoleExcuteState;
        }
      }
      break;
    case RoleExcuteState::RUN: Move(); break;
    case RoleExcuteState::DANCE:
      m_kMainPlayerStopTouch = true;
      self.Translate(Vector3::left() * (m_speed * 0.8f * dt), engine::Space::World);
      break;
    case RoleExcuteState::CATCH:
      // CATCH lasts a single step: it prepares the timer, records itself as the previous state,
      // blocks touch and hands over to ESCAPE.
      m_fNowActionExcuteTime = 1.0f;
      m_kPreRoleExcuteState = RoleExcuteState::CATCH;
      m_kMainPlayerStopTouch = true;
      ChangeNewMainPlayerExcuteStatue(RoleExcuteState::ESCAPE);
      break;
    case RoleExcuteState::JUMPTOCAR: {
      ChangeAnimation(AnimationClipType::UP);
      const Vector3 car = m_kGameEntrance->KEndJumpToCarPositionTra()->position();
      self.Translate((car - self.position()) * m_speed * dt, engine::Space::World);
      break;
    }
    case RoleExcuteState::ESCAPE:
      ChangeAnimation(AnimationClipType::RUN);
      self.Translate(Vector3::right() * (m_speed * 0.8f * dt), engine::Space::World);
      if (m_fNowActionExcuteTime < 0) ChangeAnimation(AnimationClipType::ESCAPE);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Animation

// Inline, as SetBoolIfNotPlaying: the runners ask for it every frame.
[[gnu::always_inline]] inline engine::Animator& Player::BodyAnimator() {
  // The stored animator is normally there, as SetDeafaultBody sets it with each body; the search
  // is for the case that it is gone.
  if (engine::Animator* a = m_kPlayerAnmator.Get()) [[likely]] return *a;
  return FindBodyAnimator();
}

// Inline, so a literal name's key is worked out where it is called.
[[gnu::always_inline]] inline void Player::SetBoolIfNotPlaying(std::string_view state, std::string_view boolName) {
  // Every runner, every frame: the animator is found once for both the check and the set, and
  // once the bool is up neither is needed again until some parameter of the animator changes.
  engine::Animator& animator = BodyAnimator();
  if (!m_kRaisedBool.Holds(animator, engine::KeyOf(boolName))) [[unlikely]]
    RaiseBoolIfNotPlaying(animator, state, boolName);
}

// Raises the bool unless the state is in its first pass, then remembers it only if the animator
// really reports it as up. If it is still down, nothing is stored and the next frame checks again.
// A name longer than kKeyedSize is not remembered either.
void Player::RaiseBoolIfNotPlaying(engine::Animator& animator, std::string_view state, std::string_view boolName) {
  if (!PlaysFirstPass(animator, state)) animator.SetBool(boolName, true);
  bool up = false;
  if (boolName.size() <= engine::kKeyedSize && animator.FindBool(boolName, &up) && up)
    m_kRaisedBool.Set(animator, engine::KeyOf(boolName));
}

// Turns the current state into animator bools and clips once per frame. The speed is written first
// and on every frame: 0 freezes a runner that idles on a climb down, and 1 lets it move again as
// soon as the state or the leg changes.
void Player::PlayAnimtion() {
  // Every runner, every frame; the frame time and the transform only where a state moves it.
  if (engine::Animator* animator = m_kPlayerAnmator.Get())
    animator->SetSpeed(kNowRoleExcuteState == RoleExcuteState::IDLE && m_kWalkForwardType == WalkForwardType::Down ? 0.0f
                                                                                                                  : 1.0f);

  if (kNowRoleExcuteState == RoleExcuteState::IDLE) {
    if (m_kWalkForwardType == WalkForwardType::Down || m_kWalkForwardType == WalkForwardType::Up) {
      // Replayed every frame at a fixed time, so the climbing pose stays put. The time given is
      // the clip's length in seconds, used as the normalised time.
      const char* clip = m_kWalkForwardType == WalkForwardType::Down ? "Climbing Down Wall" : "Climbing Up Wall";
      const float length = GetClipLength(m_kPlayerAnmator, clip);
      m_kPlayerAnmator->Play(clip, "Base Layer", length);
    } else if (m_bIsEnterWall) {
      // The hide pose is triggered by a one-frame pulse of "hide".
      if (!m_bIsHide) {
        // Stays true for as long as the runner idles, so the pulse comes once per stay and not on
        // every second frame.
        m_bIsHide = true;
        m_kPlayerAnmator->SetBool("hide", true);
      } else {
        SetBoolIfNotPlaying("Idle", "idle");
        m_kPlayerAnmator->SetBool("hide", false);
      }
    } else {
      SetBoolIfNotPlaying("Idle", "idle");
    }
    return;
  }

  // Any state other than IDLE arms the pulse again, so the next stop at a wall triggers the hide
  // pose anew.
  m_bIsHide = false;
  // WALK and RUN only animate here, because Move shifts the runner. JUMP, JUMPTOCAR, the two
  // walk-to-position states and BeCatch also move it here, so moving it elsewhere in those states
  // would add a second step.
  switch (kNowRoleExcuteState) {
    case RoleExcuteState::WALK:
      switch (m_kWalkForwardType) {
        case WalkForwardType::Ground: SetBoolIfNotPlaying("Running", "run"); break;
        case WalkForwardType::Down: m_kPlayerAnmator->SetBool("down", true); break;
        case WalkForwardType::Up: m_kPlayerAnmator->SetBool("up", true); break;
        case WalkForwardType::JUMPDOWN:
        case WalkForwardType::JUMPUP:
          kNowRoleExcuteState = RoleExcuteState::JUMP;  // set, not switched: parameters stay
          break;
      }
      break;
    case RoleExcuteState::RUN: SetBoolIfNotPlaying("Running", "run"); break;
    case RoleExcuteState::JUMP: {
      m_kPlayerAnmator->SetBool("jumpUp", true);
      engine::Transform& self = transform();
      const float dt = engine::Time::deltaTime();
      // The step is a share of the remaining gap, so the jump starts fast and slows down near the
      // point. With m_speed 5 and a frame of 0.02 s the share is 0.1: from 3 units away the runner
      // moves 0.3, then 0.27. The product of speed and frame time must stay below 1, or the step
      // reaches or passes the point.
      self.Translate((m_vCurrentForwardPos - self.position()) * m_speed * dt, engine::Space::World);
      break;
    }
    case RoleExcuteState::HIDE: m_kPlayerAnmator->SetBool("hide", true); break;
    case RoleExcuteState::DANCE:
      SetBoolIfNotPlaying("Idle", "idle");
      // The dance is started again once its first pass is over, since IsPlayingAnaimtion turns
      // false at that moment.
      if (m_kPlayerType == PlayerType::AI && !IsPlayingAnaimtion("Samba Dancing2"))
        m_kPlayerAnmator->Play("Samba Dancing2");
      break;
    case RoleExcuteState::CATCH: m_kPlayerAnmator->SetBool("becatch", true); break;
    case RoleExcuteState::DIE: m_kPlayerAnmator->Play("Kicking Out"); break;
    case RoleExcuteState::JUMPTOCAR: {
      m_kPlayerAnmator->Play("Jumping Up");
      const Vector3 car = m_kGameEntrance->KEndJumpToCarPositionTra()->position();
      engine::Transform& self = transform();
      self.Translate((car - self.position()) * m_speed * engine::Time::deltaTime(), engine::Space::World);
      break;
    }
    case RoleExcuteState::WALK_START_POS:
    case RoleExcuteState::Walk_TO_JUMP_POS:
      SetBoolIfNotPlaying("Running", "run");
      transform().Translate(Vector3::left() * (m_speed * engine::Time::deltaTime()), engine::Space::World);
      break;
    case RoleExcuteState::BeCatch:
      SetBoolIfNotPlaying("Running", "run");
      transform().Translate(Vector3::left() * (m_speed * 0.5f * engine::Time::deltaTime()), engine::Space::World);
      break;
    default: break;  // NULL, CHECK, ATTACK, ESCAPE
  }
}

// Clears every bool listed here, so one raised for an earlier state cannot compete with the next.
// A new bool that PlayAnimtion raises and that should end with its state belongs in this list.
void Player::ResetAnimatorStateParam() {
  if (!m_kPlayerAnmator) return;
  engine::Animator& a = *m_kPlayerAnmator;
  for (const char* name : {"idle", "run", "hide", "up", "down", "jumpUp", "Out", "becatch"}) a.SetBool(name, false);
}

// The early return matters: AIThink asks for the same state on every step, and clearing the bools
// each time would undo what PlayAnimtion has just raised.
void Player::ResetAnimatorState(RoleExcuteState state) {
  if (state == kNowRoleExcuteState) return;
  ResetAnimatorStateParam();
  kNowRoleExcuteState = state;
}

void Player::ResetAnimationNewStatuParam() {
  if (!m_kPlayerAnmator) return;
  engine::Animator& a = *m_kPlayerAnmator;
  for (const char* name : {"run", "idle", "careful", "becatch", "JumpUp", "JumpDown", "Dance", "catch"})
    a.SetBool(name, false);
}

void Player::ChangeAnimation(AnimationClipType clip) {
  // The state machine asks for its clip on every step, so an unchanged clip has to leave the
  // animator alone.
  if (clip == m_kNewAnimationClipType) return;
  m_kNewAnimationClipType = clip;
  if (clip == AnimationClipType::RUN_TO_IDLE) {
    m_kNewPlayerAnimator->SetBool("run", false);
  } else {
    ResetAnimationNewStatuParam();
    const char* flag = nullptr;
    switch (clip) {
      case AnimationClipType::IDLE: flag = "idle"; break;
      case AnimationClipType::RUN: flag = "run"; break;
      case AnimationClipType::PRISONED: flag = "becatch"; break;
      case AnimationClipType::LADDER_UP: flag = "jumpUp"; break;
      case AnimationClipType::LADDER_DOWN: flag = "jumpDown"; break;
      case AnimationClipType::ESCAPE: flag = "catched"; break;
      case AnimationClipType::UP: flag = "up"; break;
      default: break;  // LOOKROUND, WIN: no bool
    }
    if (flag) m_kNewPlayerAnimator->SetBool(flag, true);
  }
  ResetAnimationNewStatuParam();
}

// Lasts until the next Update at most, because PlayAnimtion writes the speed on every frame.
void Player::SetAnimatorSpeed(float speed) {
  if (m_kPlayerAnmator) m_kPlayerAnmator->SetSpeed(speed);
}

// Answers 0 when there is no animator or no controller, so the climbing pose is then played from
// the start of its clip.
float Player::GetClipLength(const engine::Ref<engine::Animator>& animator, const std::string& clipName) {
  if (!animator) return 0.0f;
  const auto& controller = animator->runtimeAnimatorController();
  return controller ? controller->GetClipLength(clipName) : 0.0f;
}

engine::Animator& Player::FindBodyAnimator() {
  // Looks on the current body, so a body must have been chosen by then. The result is stored, and
  // later calls take the short way in BodyAnimator.
  m_kPlayerAnmator = m_kRorateBody->gameObject().GetComponent<engine::Animator>();
  return *m_kPlayerAnmator;
}

bool Player::IsPlayingAnaimtion(std::string_view stateName) { return PlaysFirstPass(BodyAnimator(), stateName); }

// Swaps the visible body for the one that m_iBodyId selects, so set that field before the call.
void Player::SetDeafaultBody(int /*id*/) {
  // Checked before the current body is touched, so a bad id leaves the runner as it was.
  const bool inRange = m_iBodyId >= 0 && static_cast<std::size_t>(m_iBodyId) < m_Bodys.size();
  if (!inRange || !m_Bodys[static_cast<std::size_t>(m_iBodyId)]) {
    TemplateFault(gameObject(), "has no body " + std::to_string(m_iBodyId) + " (" + std::to_string(m_Bodys.size()) +
                                    " bodies); the current body stays");
    return;
  }
  Vector3 euler = Vector3::zero();
  if (m_kRorateBody) {
    // The old body goes off before the new one comes on. When both are the same object, as in a
    // repeated Init, the reverse order would leave the runner invisible.
    m_kRorateBody->gameObject().SetActive(false);
    // The new body takes over the local turn, so a swap during a climb down keeps it facing the
    // wall.
    euler = m_kRorateBody->localEulerAngles();
  }
  engine::GameObject& body = *m_Bodys[static_cast<std::size_t>(m_iBodyId)];
  m_kRorateBody = &body.transform();
  m_kRorateBody->SetLocalEulerAngles(euler);
  body.SetActive(true);
  // The animator belongs to the body; without this line the bools would keep going to the hidden
  // one.
  m_kPlayerAnmator = body.GetComponent<engine::Animator>();
}

// ---------------------------------------------------------------------------------------------
// AI decisions

void Player::AIThink() {
  // Carries out one step of kAiThinkType and changes it at most once per call. The usual cycle is
  // IDLE, then a timed RUN or an open-ended WALK_POS, then WAIT and back to IDLE. All timed states
  // share m_fNowAiActionTimeUserTime.
  if (m_kPlayerType != PlayerType::AI) return;
  const float dt = engine::Time::deltaTime();
  engine::Transform& self = transform();
  switch (kAiThinkType) {
    case AIThinkType::IDLE:
      m_fNowAiActionTimeUserTime -= dt;
      if (m_fNowAiActionTimeUserTime >= 0) {
        ResetAnimatorState(RoleExcuteState::IDLE);
        return;
      }
      // Drops the part of the step that went below zero, so the next wait is not shortened by it.
      m_fNowAiActionTimeUserTime = 0;
      // A runner too far ahead of the main runner waits another full think interval instead of
      // drawing, until the main runner has caught up.
      if (IsTooFarAhead()) {
        ResetAnimatorState(RoleExcuteState::IDLE);
        kAiThinkType = AIThinkType::IDLE;
        m_fNowAiActionTimeUserTime = m_fAiThinkInverTime;
        return;
      }
      // Before the first touch the timer stays at 0, so the first decision comes at once.
      if (m_kGameEntrance->m_kGameStatue == GameStatueType::START) return;
      // The draw list sets the odds. With a threshold of 60, 3 high entries and 7 low ones, the
      // high entries come first and the draw covers the first 9 of 10, so 3 in 9 draws lead to
      // WALK_POS and the rest to a timed RUN. WALK_POS has no time limit; it ends when a hiding
      // spot or the end trigger asks for a wait.
      if (GetSeed() >= m_iThingkSeed) {
        kAiThinkType = AIThinkType::WALK_POS;
        return;
      }
      // Always run: no chance of standing still near the main runner.
      kAiThinkType = AIThinkType::RUN;
      m_fNowAiActionTimeUserTime = m_fAiRunInverTime;
      return;
    case AIThinkType::WALK:
    case AIThinkType::RUN:
      if (m_bPrisonEnd) {
        kAiThinkType = AIThinkType::WAIT;
        return;
      }
      m_fNowAiActionTimeUserTime -= dt;
      if (m_fNowAiActionTimeUserTime <= 0) {
        kAiThinkType = AIThinkType::WAIT;
        return;
      }
      // Both think types use the WALK state, in which PlayAnimtion picks run, climb or jump by the
      // leg. Calling this on every step also brings the runner back from another state.
      ResetAnimatorState(RoleExcuteState::WALK);
      Move();
      return;
    case AIThinkType::WAIT:
      if (m_bPrisonEnd) {
        ResetAnimatorState(RoleExcuteState::IDLE);  // a finished runner stands for good
        return;
      }
      kAiThinkType = AIThinkType::IDLE;
      // Added and not assigned: if the run ended at -0.01 and the interval is 2 s, the wait is
      // 1.99 s. A runner too far ahead gets nothing here, because the IDLE step sets its wait
      // itself.
      if (!IsTooFarAhead()) m_fNowAiActionTimeUserTime += m_fAiThinkInverTime;
      return;
    case AIThinkType::WALK_POS: {
      ResetAnimatorState(RoleExcuteState::WALK);
      Move();
      engine::Ref<HideCatchTriigle> next = CanEnterNextHideWall();
      // The runner walks on until the next spot wants it to wait and it has not entered yet. The
      // spot is asked by m_sRoleName, and the end trigger below gets the same two questions.
      if (next && next->NeedWaitStatu(m_sRoleName) && !next->NowEnterStatue(m_sRoleName)) {
        kAiThinkType = AIThinkType::WAIT;
        return;
      }
      engine::Ref<EndStriggle> end = m_kGameEntrance->KendStriggle();
      if (end && end->NeedWaitStatu(m_sRoleName) && !end->NowEnterStatue(m_sRoleName)) kAiThinkType = AIThinkType::WAIT;
      return;
    }
    case AIThinkType::WALK_JUMP_POS:
      ResetAnimatorState(RoleExcuteState::WALK);
      self.Translate(Vector3::left() * (dt * m_speed), engine::Space::World);
      return;
    case AIThinkType::WALK_START_POS: {
      const Vector3 p = m_kGameEntrance->m_kGameSceneLv->m_kRoleStartPos->transform().position();
      const Vector3 pos = self.position();
      // In float: a template id near the integer limit must not overflow the place count.
      const float stopAt = (static_cast<float>(m_IPlayerId) + 1.0f) * kLineUpSpacing;
      // Each runner stops one place further from the start point: id 0 within 1.9 units, id 1
      // within 3.8, id 2 within 5.7.
      if (Vector3::Distance(pos, p) >= stopAt) {
        // The bool is raised directly, since the role state does not change during the line-up.
        // The step shrinks with the gap: 10 units away at m_speed 5 and a step of 0.02 s, it is 10
        // x 5 x 0.21 x 0.02 = 0.21 units.
        m_kPlayerAnmator->SetBool("run", true);
        // Only x moves: a runner off the line-up point in y or z by more than its place never stops.
        self.Translate(Vector3((p.x - pos.x) * m_speed * kLineUpPace * dt, 0.0f, 0.0f), engine::Space::World);
      } else {
        ResetAnimatorState(RoleExcuteState::IDLE);
        kAiThinkType = AIThinkType::IDLE;
      }
      return;
    }
    case AIThinkType::JUMPTOCAR: {
      m_kPlayerAnmator->Play("Jumping Up");
      const Vector3 car = m_kGameEntrance->KEndJumpToCarPositionTra()->position();
      self.Translate((car - self.position()) * m_speed * dt, engine::Space::World);
      return;
    }
    case AIThinkType::DANCE: ResetAnimatorState(RoleExcuteState::DANCE); return;
    case AIThinkType::HIDE:
    case AIThinkType::DIE:
    case AIThinkType::FIX_WALK: return;
  }
}

// Compares passed hiding spots with the main runner's count plus the allowed lead. With 2 for the
// main runner and a lead of 3, a count of 5 is still fine and 6 is too far. It needs m_kMainPlayer
// to be set.
bool Player::IsTooFarAhead() {
  // Widened: template counts near the integer limits must not overflow the sum.
  const long long limit = static_cast<long long>(m_kMainPlayer->m_iHideBoxCount) + m_MaxHideBoxCount;
  return m_iHideBoxCount > limit;
}

// Returns the first spot in list order whose index is above the runner's count, so the list has to
// be sorted by HideIndex for this to be the next one. Null means that no spot is left ahead.
engine::Ref<HideCatchTriigle> Player::CanEnterNextHideWall() {
  for (const engine::Ref<HideCatchTriigle>& spot : m_kGameEntrance->KHideCatchTriigle())
    if (spot && spot->HideIndex > m_iHideBoxCount) return spot;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// AI draw list

void Player::InitSeed() {
  // The counts come from the template and size the list: an absurd one is a template fault,
  // not gigabytes of draws.
  for (const int count : {m_iSeedMaxRangeCount, m_iSeedMinRangeCount}) {
    // Only the upper limit is checked. A zero or negative count passes and simply adds nothing in
    // its loop below.
    LD_FAIL_IF(count > kMaxSeedCount, gameObject().name(),
               "template fault: runner '" + gameObject().name() + "' asks for " + std::to_string(count) +
                   " draw-list entries (at most " + std::to_string(kMaxSeedCount) +
                   "); its draw list stays empty: lower m_iSeedMaxRangeCount / m_iSeedMinRangeCount");
  }
  // A range without integers adds nothing: the range draw would answer its lower bound, so a
  // threshold of 100 would list 100s and walk, where it is meant always to run.
  if (m_iThingkSeed < 100)
    for (int i = 0; i < m_iSeedMaxRangeCount; ++i) seeds.push_back(engine::Random::Range(m_iThingkSeed, 100));
  // With a threshold of 60 the loop above adds values from 60 to 99 and this one values from 0 to
  // 59. Each entry's side of the threshold is thus fixed, and the two counts alone decide how
  // often the runner walks or runs.
  if (m_iThingkSeed > 0)
    for (int i = 0; i < m_iSeedMinRangeCount; ++i) seeds.push_back(engine::Random::Range(0, m_iThingkSeed));
}

int Player::GetSeed() {
  // For any threshold above 0, the answer 0 lies below it, so a runner without a list runs.
  if (seeds.empty()) return 0;
  // The upper bound is excluded, so the last entry is never drawn; one entry gives index 0.
  const int n = static_cast<int>(seeds.size());
  return seeds[static_cast<std::size_t>(engine::Random::Range(0, n - 1))];
}

// ---------------------------------------------------------------------------------------------

void Player::Register(engine::TypeRegistry& r) {
  // Names and numbers are paired by hand, so a change to AnimationClipType has to be made here
  // too.
  r.Enum<AnimationClipType>({{"IDLE", 0}, {"RUN", 1}, {"RUN_TO_IDLE", 2}, {"LOOKROUND", 3}, {"PRISONED", 4},
                             {"LADDER_UP", 5}, {"LADDER_DOWN", 6}, {"WIN", 7}, {"ESCAPE", 8}, {"UP", 9}});
  // Makes the fields known by name. Run-time state such as seeds, kAiThinkType and
  // kNowRoleExcuteState is not in the list; Init sets it up.
  r.Component<Player>("Player")
      .Field("m_fHideCatchTime", &Player::m_fHideCatchTime)
      .Field("isCreateJobPolice", &Player::isCreateJobPolice)
      .Field("m_kJobPoliceCreatePoint", &Player::m_kJobPoliceCreatePoint)
      .Field("m_kJobPoliceTargetPoint", &Player::m_kJobPoliceTargetPoint)
      .Field("m_fHideCatchBoxDetailTime", &Player::m_fHideCatchBoxDetailTime)
      .Field("m_OverLapColler", &Player::m_OverLapColler)
      .Field("m_kArrestTarget", &Player::m_kArrestTarget)
      .Field("m_kShowEmoticon", &Player::m_kShowEmoticon)
      .Field("m_kMainPlayerEmotion", &Player::m_kMainPlayerEmotion)
      .Field("m_followTarget", &Player::m_followTarget)
      .Field("m_followTarget_plus", &Player::m_followTarget_plus)
      .Field("m_kPlayerCotroller", &Player::m_kPlayerCotroller)
      .Field("m_kPlayerAnmator", &Player::m_kPlayerAnmator)
      .Field("m_speed", &Player::m_speed)
      .Field("m_bIsEnterWall", &Player::m_bIsEnterWall)
      .Field("m_kWalkForwardType", &Player::m_kWalkForwardType)
      .Field("m_kGameEntrance", &Player::m_kGameEntrance)
      .Field("m_iForwardIndex", &Player::m_iForwardIndex)
      .Field("m_kRorateBody", &Player::m_kRorateBody)
      .Field("m_kPlayerType", &Player::m_kPlayerType)
      .Field("m_kMainPlayerStopTouch", &Player::m_kMainPlayerStopTouch)
      .Field("m_vBornPosition", &Player::m_vBornPosition)
      .Field("m_vBornRoration", &Player::m_vBornRoration)
      .Field("m_kCatchEffect", &Player::m_kCatchEffect)
      .Field("m_sRoleName", &Player::m_sRoleName)
      .Field("m_kMainPlayer", &Player::m_kMainPlayer)
      .Field("m_iHideBoxCount", &Player::m_iHideBoxCount)
      .Field("m_bPrisonEnd", &Player::m_bPrisonEnd)
      .Field("m_ktouchControl", &Player::m_ktouchControl)
      .Field("IsCatchStatue", &Player::IsCatchStatue)
      .Field("m_MaxHideBoxCount", &Player::m_MaxHideBoxCount)
      .Field("m_IPlayerId", &Player::m_IPlayerId)
      .Field("m_CreatePoint", &Player::m_CreatePoint)
      .Field("m_Bodys", &Player::m_Bodys)
      .Field("m_iBodyId", &Player::m_iBodyId)
      .Field("m_fAiThinkInverTime", &Player::m_fAiThinkInverTime)
      .Field("m_fAiRunInverTime", &Player::m_fAiRunInverTime)
      .Field("m_iThingkSeed", &Player::m_iThingkSeed)
      .Field("m_iSeedMaxRangeCount", &Player::m_iSeedMaxRangeCount)
      .Field("m_iSeedMinRangeCount", &Player::m_iSeedMinRangeCount)
      .Field("m_kPreRoleExcuteState", &Player::m_kPreRoleExcuteState)
      .Field("m_kNewPlayerAnimator", &Player::m_kNewPlayerAnimator)
      .Field("m_kNewAnimationClipType", &Player::m_kNewAnimationClipType)
      .Field("m_JobPoliceCreate", &Player::m_JobPoliceCreate);
}

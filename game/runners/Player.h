#pragma once
// A runner: the main runner (touch) or an AI rival. Route movement, action states, animation.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_mark.h"
#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "game/flow/GameEnums.h"

namespace engine {
class Animator;
class CharacterController;
}  // namespace engine

class Emoticon;
class GameEntrance;
class HideCatchTriigle;
class PoliceAI;
class TouchControl;

class Player final : public engine::Behaviour {
 public:
  // The clip chosen by the alternate action machine.
  enum class AnimationClipType : std::int32_t {
    IDLE = 0,
    RUN = 1,
    RUN_TO_IDLE = 2,
    LOOKROUND = 3,
    PRISONED = 4,
    LADDER_UP = 5,
    LADDER_DOWN = 6,
    WIN = 7,
    ESCAPE = 8,
    UP = 9,
  };

  // --- fields, in declaration order ---
  float m_fHideCatchTime = 5.0f;                        // s a main runner may hide before a job guard comes
  bool isCreateJobPolice = false;                        // a job guard was sent for this stay
  engine::Ref<engine::Transform> m_kJobPoliceCreatePoint;  // template
  engine::Ref<engine::Transform> m_kJobPoliceTargetPoint;  // template
  float m_fHideCatchBoxDetailTime = 0;                   // s hidden so far
  engine::Ref<engine::GameObject> m_OverLapColler;       // child "OverlapRay": target of view rays
  engine::Ref<engine::Transform> m_kArrestTarget;        // child "ArrestPoint"
  bool m_kShowEmoticon = false;                          // emoticon lock
  engine::Ref<Emoticon> m_kMainPlayerEmotion;            // on child "Emoticon"
  engine::Ref<engine::Transform> m_followTarget;         // child "Follow"
  engine::Ref<engine::Transform> m_followTarget_plus;    // child "follow_plus"
  engine::Ref<engine::CharacterController> m_kPlayerCotroller;  // found at Init
  engine::Ref<engine::Animator> m_kPlayerAnmator;        // the active body's controller
  float m_speed = 0;                                     // world units per second (template)
  bool m_bIsEnterWall = false;                           // inside a hide spot
  WalkForwardType m_kWalkForwardType = WalkForwardType::Ground;
  engine::Ref<GameEntrance> m_kGameEntrance;             // set at spawn
  int m_iForwardIndex = 0;                               // index of the current route point
  engine::Ref<engine::Transform> m_kRorateBody;          // the active body model
  PlayerType m_kPlayerType = PlayerType::AI;
  bool m_kMainPlayerStopTouch = false;                   // the main runner ignores touch
  engine::Vector3 m_vBornPosition;                       // local position restored by ResetData
  engine::Vector3 m_vBornRoration;                       // spawn Euler angles; not read
  engine::Ref<engine::Transform> m_kCatchEffect;         // template, else child "Cage"
  std::string m_sRoleName;                               // display name
  engine::Ref<Player> m_kMainPlayer;                     // set at spawn
  int m_iHideBoxCount = -1;                              // HideIndex of the last hide spot entered
  bool m_bPrisonEnd = false;                             // reached the finish trigger
  engine::Ref<TouchControl> m_ktouchControl;             // found at Init (main runner)
  bool IsCatchStatue = false;                            // caught
  int m_MaxHideBoxCount = 1;
  int m_IPlayerId = 0;                                   // 0 main runner, 1..n AI runners
  engine::Ref<engine::Transform> m_CreatePoint;          // child "CreatePoint"
  std::vector<engine::Ref<engine::GameObject>> m_Bodys;  // alternative bodies (template)
  int m_iBodyId = 2;                                     // index in m_Bodys of the active body
  float m_fAiThinkInverTime = 2.0f;
  float m_fAiRunInverTime = 2.0f;
  int m_iThingkSeed = 50;
  int m_iSeedMaxRangeCount = 10;
  int m_iSeedMinRangeCount = 30;
  RoleExcuteState m_kPreRoleExcuteState = RoleExcuteState::IDLE;
  engine::Ref<engine::Animator> m_kNewPlayerAnimator;    // template
  AnimationClipType m_kNewAnimationClipType = AnimationClipType::IDLE;

  // --- engine entry points ---
  // Child look-ups by name; a missing child leaves its field empty and logs one template fault.
  void Awake() override;
  void Update() override;       // animation step, then the hidden-too-long check
  // Nothing while the start screen or debug panel shows or the runner is caught or halted as
  // an AI runner; otherwise (AI decision step, then) the progress report.
  void FixedUpdate() override;

  // --- set-up and route movement ---
  void SetRoleData(engine::Ref<Player> mainPlayer, const std::string& roleName, int playerId, engine::Vector3 bornPosition,
                   engine::Vector3 bornAngles, engine::Ref<GameEntrance> gameEntrance, PlayerType type);
  // Prepares the runner for a level: flags, body, route copied from the level's route points.
  // A main runner in a level without route points logs a template fault and heads for (0, 0, 0).
  // Without a capture effect or a child "Cage" it logs a template fault and stops there.
  void Init();
  // Back to the start of the level: local born position, IDLE, Ground, released. Keeps the
  // current route point, the think type, the draw list, the body's turn and the name. A missing
  // capture effect or animation controller stops it there (MissingReference).
  void ResetData();
  // One movement step on the current leg, unless a run-to-stop animation plays. Distance is
  // m_speed x Time::deltaTime() (the fixed step inside physics steps).
  void Move();
  // Advances to the next route point (past the last one the last stays current) and classifies
  // the new leg by the angle between the runner's facing and the point. True for a jump leg.
  bool ChangeForward();
  // The current route point, after advancing it when the runner is within 1.5 of it (a signed
  // height difference off flat legs).
  engine::Vector3 MatchForward();
  void UpdateForwardPos();

  // --- control ---
  // Halts (true) or frees (false) the runner, then switches it to IDLE.
  void SetTouchControlState(bool stop);
  // Halts the main runner's touch after its finish; the action state is left alone.
  void SetVectorGameState();
  void AddHideBoxCount(int index) { m_iHideBoxCount = index; }
  void CloseAiThink() { kAiPlayerStopThinkStatue = true; }

  // --- capture ---
  // The fail emoticon and the capture effect; one second later a main runner loses the level.
  void CatchEcute();
  // Activates the capture effect if it is not active.
  void PlayCatchEffect();
  void SetCatchData(engine::Ref<PoliceAI> police) { m_kCatchedPolice = police; }
  // Sends a job guard from m_kJobPoliceCreatePoint to look around at m_kJobPoliceTargetPoint.
  void CreateJobPoliceCatch();
  // The switch of the hidden-too-long check (template "m_JobPoliceCreate"; off by default).
  bool JobPoliceCreate() const { return m_JobPoliceCreate; }
  void SetJobPoliceCreate(bool on) { m_JobPoliceCreate = on; }
  bool IsCatchTweenActive() const { return ThisTween.IsActive(); }

  // --- properties ---
  bool EnterWall() const { return m_bIsEnterWall; }
  void SetEnterWall(bool v) { m_bIsEnterWall = v; }
  bool KAiPlayerStopThinkStatue() const { return kAiPlayerStopThinkStatue; }
  void SetKAiPlayerStopThinkStatue(bool v) { kAiPlayerStopThinkStatue = v; }
  RoleExcuteState KNowRoleExcuteState() const { return kNowRoleExcuteState; }
  void SetKNowRoleExcuteState(RoleExcuteState s) { kNowRoleExcuteState = s; }
  bool BMoveToStopState() const { return m_bMoveToStopState; }
  void SetBMoveToStopState(bool v) { m_bMoveToStopState = v; }
  AIThinkType KAiThinkType() const { return kAiThinkType; }
  void SetKAiThinkType(AIThinkType t) { kAiThinkType = t; }

  // --- animation ---
  void PlayAnimtion();
  void ResetAnimatorStateParam();
  void ResetAnimatorState(RoleExcuteState state);
  void ResetAnimationNewStatuParam();
  void ChangeAnimation(AnimationClipType clip);
  void SetAnimatorSpeed(float speed);
  // Seconds of the first clip of that name; 0 without an animator, a controller or such a clip.
  static float GetClipLength(const engine::Ref<engine::Animator>& animator, const std::string& clipName);
  void SetPlayerBodyId(int id) { m_iBodyId = id; }
  // Activates body m_iBodyId (the argument is not read), keeping the old body's local turn. An
  // id outside m_Bodys logs a template fault naming the runner and the id; the body stays.
  void SetDeafaultBody(int id);

  // --- alternate main-runner action machine (nothing drives it) ---
  void ChangeNewMainPlayerExcuteStatue(RoleExcuteState state) { kNowRoleExcuteState = state; }
  void NewMainPlayerTouchExcute();
  void NewMainPlayerExcuteStatue();

  // Read-only views for traces and tests.
  const std::vector<engine::Vector3>& RoutePoints() const { return m_kPlayerForwardPosition; }
  engine::Vector3 CurrentForwardPos() const { return m_vCurrentForwardPos; }
  engine::Vector3 NowForward() const { return m_kNowForward; }
  const std::vector<int>& Seeds() const { return seeds; }
  float AccumulateAngle() const { return m_fAccumulateAngle; }
  bool IsHidePulse() const { return m_bIsHide; }
  float NowAiActionTimeUserTime() const { return m_fNowAiActionTimeUserTime; }
  float NowActionExcuteTime() const { return m_fNowActionExcuteTime; }

  static void Register(engine::TypeRegistry& r);

 private:
  friend struct PlayerTestPeer;  // tests reach the private draw and movement step

  void MoveToPos(engine::Vector3 target, bool forward, WalkForwardType kind);
  // Takes the controller of m_kRorateBody first when the runner has none yet.
  bool IsPlayingAnaimtion(std::string_view stateName);
  // One AI decision step (nothing for the main runner); the frame time is the fixed step.
  void AIThink();
  void InitSeed();
  // An entry of the draw list; 0 when the list is empty (both counts 0 is a tuning fault).
  int GetSeed();
  // The first hide spot of the controller's list whose HideIndex lies beyond this runner's
  // m_iHideBoxCount; null when there is none.
  engine::Ref<HideCatchTriigle> CanEnterNextHideWall();
  // More than m_MaxHideBoxCount hide spots ahead of the main runner.
  bool IsTooFarAhead();
  void SetBoolIfNotPlaying(std::string_view state, std::string_view boolName);
  void RaiseBoolIfNotPlaying(engine::Animator& animator, std::string_view state, std::string_view boolName);
  // The runner's animator, taken from m_kRorateBody first when it has none yet; a missing one
  // throws MissingReference.
  engine::Animator& BodyAnimator();
  engine::Animator& FindBodyAnimator();  // BodyAnimator's lookup when the runner has none
  engine::AnimatorMark m_kRaisedBool;  // the bool SetBoolIfNotPlaying last found up
  // The animator drops the end event of a run-to-stop it leaves early (re-touch, body switch,
  // halt, capture), so the flag is re-read from the animator: it holds only while that state
  // plays.
  void SyncMoveToStopState();
  void HiddenTooLongCheck();

  engine::Ref<engine::Animator> m_kScalePlayerAnimation;  // not used
  RoleExcuteState kNowRoleExcuteState = RoleExcuteState::NULL;
  std::vector<engine::Vector3> m_kPlayerForwardPosition;
  engine::Vector3 m_vCurrentForwardPos;
  engine::Vector3 m_kNowForward;
  bool kAiPlayerStopThinkStatue = false;
  AIThinkType kAiThinkType = AIThinkType::IDLE;
  float m_fNowAiActionTimeUserTime = 0;
  std::vector<int> seeds;
  bool m_JobPoliceCreate = false;
  bool m_bIsHide = false;
  engine::Ref<PoliceAI> m_kCatchedPolice;
  engine::Tween ThisTween;
  float EmojiDisplayTime = 0.5f;
  float m_fAccumulateAngle = 0;
  bool m_bMoveToStopState = false;
  float m_fNowActionExcuteTime = 0;
};

#include "game/NoNullMacro.h"

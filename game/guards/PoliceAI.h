#pragma once
// A police guard: stands at its post watching through two view sectors; alerted, it walks to an
// alert point and looks around; on patrol it stands, turns, walks between its own points and
// takes a look at check points; a seen runner is handed to an arrest guard spawned in its place.
// One state machine over AIBase::OutpostAIState, stepped after all frame updates.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_mark.h"
#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "game/flow/GameEnums.h"
#include "game/guards/AIBase.h"

namespace engine {
struct Material;
}

class GameEntrance;
class Player;
class SectorView;

class PoliceAI : public AIBase {
 public:
  // --- fields ---
  engine::Ref<engine::GameObject> m_kViewFlagObj;  // alert marker (template)
  engine::Ref<SectorView> m_kSectorView;           // view cone (template); Init sets its sight
  engine::Ref<SectorView> m_kSectorCircleView;     // second sector (template); only its look changes
  int m_iSoucreId = 0;                             // id from the level data; zones stop guards by it
  OutpostType m_kOutpostType = OutpostType::NULL;  // Init: POLICE; JOBPOLICE for a job guard
  TrrigeStuckType m_kTrrigeStuckType = TrrigeStuckType::NULL;
  engine::Vector3 m_kCurrentNormalPoint;
  engine::Vector3 m_kCurrentCheckPoint;
  engine::Vector3 m_kSpecialCheckPoint;            // the alert point
  float m_fPoliceSpeed = 1.0f;                     // units/s in alert mode
  float m_fCheckDistance = 0.5f;                   // arrival radius of every walk
  std::vector<engine::Vector3> m_kNormalPoslist;
  std::vector<engine::Vector3> m_kCheckPosList;
  std::vector<engine::Vector3> m_kSpecialPosList;
  float m_fEyeAngle = 0;                           // degrees (template)
  float m_fEyeDistance = 60.0f;                    // world units
  float m_fCatchSpeed = 10.0f;                     // units/s on patrol and on the way back
  float m_fRoteTime = 1.0f;                        // s of the turn toward a new target
  std::vector<std::shared_ptr<const engine::Material>> m_kMaterials;  // [0] normal, [1] alarm
  float m_fCatchRestUseTime = 0;                   // s of rest left; counted by the catch steps
  float m_kCatchRestTime = 5.0f;                   // s of rest loaded at each arrest
  float m_specialRoteTime = 0;                     // s of one sweep leg (template)
  float m_specialRoteDelayTime = 0;                // s before each ±90° sweep leg (template)
  bool m_bStopThinking = false;                    // set by a zone: frozen, never catches
  int m_iThingkSeed = 50;                          // seeds below it walk to a normal point
  int m_iSeedMaxRangeCount = 10;
  int m_iSeedMinRangeCount = 30;
  bool m_rorate = false;                           // the next walk turns first
  bool isCatchBack = false;                        // walking back to the post after an arrest

  // Declared by the design; nothing reads them.
  engine::Ref<engine::Transform> m_kViewChiled;
  engine::Ref<engine::Transform> target;
  engine::Ref<SectorView> m_policSectorView;
  float m_fNowStateUserTime = 0.5f;
  std::vector<engine::Ref<Player>> m_kPrisons;
  bool Test = false;

  // --- properties ---
  engine::Ref<Player> KCatchPlayer() const { return m_kCatchPlayer; }
  void SetKCatchPlayer(engine::Ref<Player> p) { m_kCatchPlayer = p; }
  OutpostAIState KOutpostAIState() const { return kOutpostAIState; }
  void SetKOutpostAIState(OutpostAIState s) { kOutpostAIState = s; }
  PoliceCheckType KPoliceCheckType() const { return kPoliceCheckType; }
  void SetKPoliceCheckType(PoliceCheckType t) { kPoliceCheckType = t; }

  // --- slots ---
  // Base wake, the game controller, both sectors' normal look, then Init.
  void OnAwake() override;
  // Nothing while the start screen or the debug panel shows; frozen while stopped; otherwise
  // one step of the alert mode (SPECIAL, JOBCHECK) or the patrol mode.
  void OnAIStateUpdate() override;
  // "walk", "idle", "run", "catch" from the action.
  void OnAnimatorUpdate() override;

  // State NULL, kind POLICE, the view cone's sight, check type NORMAL, marker hidden, and 20
  // more seeds.
  void Init();
  void SetPoliceData(const std::vector<engine::Vector3>& _checkList, const std::vector<engine::Vector3>& _normalList,
                     const std::vector<engine::Vector3>& _speciallist);
  // The alert: marker shown, check type SPECIAL, a new alert point, state STAND, alarm on.
  void SetTrrigeStuckTypeEnter();

  // Read-only views for traces and tests.
  const std::vector<int>& Seeds() const { return seeds; }
  float NowCheckUserTime() const { return m_fNowCheckUserTime; }
  float SpecialFirstStandTime() const { return m_SpecialFirstStandTime; }
  float SpecialSecondRorateTime() const { return m_SpecialSecondRorateTime; }
  bool IsTurning() const { return m_RoteTween.IsActive(); }
  bool IsSweeping() const { return m_specialCheckTween.IsActive(); }
  // Where a guard given back after an arrest walks: its post by name, else where it stands.
  engine::Vector3 CatchBackPoint() const;

  static void Register(engine::TypeRegistry& r);

 private:
  friend struct PoliceAITestPeer;

  void PatrolStep(float dt);
  void AlertStep(float dt);
  void CatchStep();
  void Arrest(Player& r);
  // Moves straight toward p by at most dt x speed (three-dimensional).
  void MoveToward(engine::Vector3 p, float speed, float dt);
  void StartTurn();
  void StartSweep();
  void StopSweep();
  void StopTurn();
  void SetSectorsMaterial(std::size_t index);
  engine::GameObject& ConeMeshObject() const;

  void RoteLoop();
  engine::Vector3 GetCheckPoint();
  engine::Vector3 GetNormalPoint();
  engine::Vector3 GetSpecialPoint();
  int GetRandomIndex(int min, int max);
  void InitSeed();
  int GetSeed();
  void RandomWalkOrStand();
  void ResetAnimationParam();

  PoliceCheckType kPoliceCheckType = PoliceCheckType::NORMAL;
  OutpostAIState kOutpostAIState = OutpostAIState::NULL;
  engine::Ref<GameEntrance> m_kGameEntrance;  // found at wake
  float m_fNowCheckUserTime = 0.5f;           // stand timer, s
  engine::Tween m_RoteTween;                  // the running turn
  engine::Ref<Player> m_kCatchPlayer;
  float m_SpecialFirstStandTime = 0.5f;       // alert look-around: standing left, s
  float m_SpecialSecondRorateTime = 4.0f;     // alert look-around: sweeping left, s
  engine::Tween m_specialCheckTween;          // the running sweep
  bool isExcute = false;                      // this look-around's sweep has started
  std::vector<int> seeds;
  engine::AnimatorMark m_kRaisedParameter;    // the parameter OnAnimatorUpdate last left raised
};

#include "game/NoNullMacro.h"

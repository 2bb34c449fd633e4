#pragma once
// The game controller, on the scene object tagged "GameController": starts the SDKs, builds
// levels, owns the level's runtime lists and phase, and runs the transitions of a level.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/flow/ResolvedRef.h"
#include "game/props/CarAnimation.h"

class ArrestPolice;
class CameraFollow;
class CoverAi;
class EndStriggle;
class GameSceneLevel;
class HideCatchTriigle;
class Player;
class PoliceAI;
class PoliceTriggle;

class GameEntrance : public engine::Behaviour {
 public:
  // --- fields, in order ---
  int m_RoleBodyId = 1;
  GameStatueType m_kGameStatue = GameStatueType::START;
  int m_iGameLevel = 1;  // template index 0..3
  int m_iRoleCount = 1;  // AI runners in the level
  std::vector<engine::Ref<Player>> m_kRolesPlayers;  // AI runners in spawn order, then the main runner
  engine::Ref<Player> m_kMainPlayer;
  std::vector<engine::Ref<CoverAi>> m_kCoverAis;
  std::vector<engine::Ref<HideCatchTriigle>> m_kHideCatchTriigle;
  std::vector<engine::Ref<PoliceTriggle>> m_kPoliceTriggleList;
  engine::Ref<GameSceneLevel> m_kGameSceneLv;
  engine::Ref<engine::Transform> roleparent;                // scene
  engine::Ref<CameraFollow> m_kCameraFollowLogic;           // scene
  engine::Ref<engine::Transform> m_kCarParent;              // scene
  engine::Ref<engine::Transform> m_kCoverParent;            // scene
  std::vector<engine::Ref<PoliceAI>> m_kPolices;
  std::vector<engine::Ref<Player>> m_kEndPlayers;           // finishers in order of arrival, each once
  int m_EndJumpInCarCount = 0;
  std::vector<engine::Ref<ArrestPolice>> m_kArrestPoliceList;
  std::vector<engine::Ref<PoliceAI>> m_kJobPoliceList;
  engine::Ref<EndStriggle> m_kendStriggle;
  engine::Ref<engine::Transform> m_kEndJumpToCarPositionTra;
  engine::Ref<CarAnimation> m_kEscapeCarAnimation;
  engine::Ref<engine::Transform> m_kPoliceParent;           // scene
  std::vector<engine::Ref<engine::GameObject>> m_kPlayerDisappearEffects;

  // --- properties ---
  std::vector<engine::Ref<HideCatchTriigle>>& KHideCatchTriigle() { return m_kHideCatchTriigle; }
  engine::Ref<EndStriggle> KendStriggle() const { return m_kendStriggle; }
  void SetKendStriggle(engine::Ref<EndStriggle> e) { m_kendStriggle = e; }
  engine::Ref<engine::Transform> KEndJumpToCarPositionTra() const { return m_kEndJumpToCarPositionTra; }
  void SetKEndJumpToCarPositionTra(engine::Ref<engine::Transform> t) { m_kEndJumpToCarPositionTra = t; }

  // --- wake and level ---
  // SDK start-up (consent and ad SDK, then analytics; no answer is awaited), then InitLevel.
  void Awake() override;
  // Tears down the previous level and builds the one named by the stored "NowLevel". A missing
  // level template is logged and leaves no level (m_kGameSceneLv null); a missing runner
  // template is logged and leaves the level without runners (m_kMainPlayer null).
  void InitLevel();
  void LoadCover();

  // --- transitions ---
  void UIStartGame();
  void ShowBoobWall(bool first);
  void ShowWallBoobEffect(bool firset);
  void SetGameStatues(CameraFollowStatue statue);
  void ChangeCameraView();
  void SetSpecialRunStatue(bool b);
  void FirstOpenAiThink();
  void FailGame();
  void AddVectoryTeam(engine::Ref<Player> _player);
  void ViectoryGamePlayJump();
  // The finisher whose turn to board it is (index m_EndJumpInCarCount), after moving the counter
  // past caught finishers; null when every finisher has had its turn.
  Player* NextBoardingRunner();
  // Sends a finisher toward the jump point: think type WALK_JUMP_POS, or for the main runner the
  // action state Walk_TO_JUMP_POS.
  static void SendToJumpPoint(Player& runner);
  void PlayCarAnim(CarAnimation::CarStatueType carStatueType);
  void ViectoryGame();
  void ResetBeginGame();

  // --- debug ---
  void CloseAIClick();
  void ChangeMainPlayerBody();
  void MatchAiAndMainPlayerBody();
  void CreateJobPolice();
  void ShowRedEffect();

  // --- progress and effects ---
  // World x distance between the race marks; 0 (logged once per level) without both marks.
  float TotalGameLevelDistance();
  // |x - start mark x| of the runner with that id; 0 if there is none.
  float GetPlayerHaveRunDistance(int playerId);
  // Moves the runner's mark on the progress bar, only in PLAY; the fraction is at most 1.
  void UpdateSlider(engine::Ref<Player> player);
  // The same for a runner at hand (its own physics step): no handle to look up.
  void UpdateSlider(const Player& runner);
  // True when some guard of m_kPolices (active or not) stands less than 15 units from the runner.
  bool IsHaveNearPolice(engine::Ref<Player> player);
  // Stops thinking, and turns toward (0, 0, 1), every guard of m_kPolices with a listed
  // m_iSoucreId that still thinks; deactivates every searchlight of the level with a listed
  // m_iSourceId. A guard already stopped is left alone.
  void CheckBackPoliceStop(const std::vector<int>& policeList, const std::vector<int>& lightList);
  // A free (inactive) effect of the pool, else a new one from kDisappearEffectPath; null when
  // that template is missing.
  engine::Ref<engine::GameObject> GetPlayerDisapperEffecy();

  void SetCoverStriggleData(engine::Ref<CoverAi> ai, int id);
  // Every tripwire of m_kPoliceTriggleList whose ID is `id` gets the guard.
  void SetPolicAiTriggle(engine::Ref<PoliceAI> ai, int id);
  // World positions of the markers under the child "CheckPoint" / "RandomPoint" /
  // "SpecialPoint" of every guard route holder with that id, holders in list order.
  std::vector<engine::Vector3> GetPoliceDataCheckPos(int id);
  std::vector<engine::Vector3> GetPoliceDataNormalPos(int id);
  std::vector<engine::Vector3> GetSpecialDataCheckPos(int id);

  static void Register(engine::TypeRegistry& r);

  // Resource path of the white smoke-explosion effect, kept apart from levels and roles.
  static constexpr const char* kDisappearEffectPath = "Effect/WhiteSmokeExplosion";

 private:
  void LoadArtSceneData();
  void LoadPolice();
  std::vector<engine::Vector3> GetRoutePoints(int id, const char* childName);
  void LoadAiRole(int Level);
  void LoadCar();
  void LoadWallBoobEffect();
  engine::Ref<engine::GameObject> FindPlayerDisapperEffect();
  // Halts or frees a runner the way SetTouchControlState does, inline as the controller does.
  static void StopRunner(Player& p, bool stop);
  // Steps of InitLevel.
  void TearDownLevel();
  bool BuildLevelRoot();
  bool SpawnMainPlayer();
  // The race marks, or false (logged once per level) when the level lacks one of them.
  bool RaceMarks(float& startX, float& finishX);
  // How far the first runner with the id has come from startX (0 when there is none).
  float RunDistance(int playerId, float startX);

  // Every runner asks for the race marks and the runners every physics step: each reference is
  // looked up again only when it or the scene's structure changed.
  std::uint64_t StructureVersion() const { return gameObject().scene().structureVersion(); }
  ResolvedRef<GameSceneLevel> m_raceLevel;
  ResolvedRef<engine::Transform> m_raceStart;
  ResolvedRef<engine::Transform> m_raceFinish;
  ResolvedRefs<Player> m_raceRunners;  // m_kRolesPlayers

};

#include "game/NoNullMacro.h"

/*
 * Sets up the global engine state, loads the animator controller and creates the few objects a
 * runner refers to, then hands out runners that are ready to step. The order of use is to build
 * the scene, call SetRoute, then call MakeRunner, whose Init copies the route and reads the links
 * set just before it. All runners share one level, one game controller and one set of screens, so
 * a change made through one runner can be seen by the others. UIcontrol::Instance is global, so
 * only one scene should be alive at a time.
 */
#pragma once
// A small runner scene built in code: the screens' objects, a game controller that never wakes
// (so it builds no level), a level record with a route, and runners with three bodies sharing
// the test controller.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/register.h"
#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/physics/character_controller.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

#include "game/flow/GameEntrance.h"
#include "game/flow/GameEnums.h"
#include "game/flow/GameSceneLevel.h"
#include "game/runners/Emoticon.h"
#include "game/runners/Player.h"
#include "game/runners/RunnerTypes.h"
#include "game/runners/TouchControl.h"
#include "game/triggers/HideCatchTriigle.h"
#include "game/ui/UIcontrol.h"

// Reaches the runner's private steps.
struct PlayerTestPeer {
  // Passing false for forward selects the step that also turns the runner toward the target.
  static void MoveToPos(Player& p, engine::Vector3 target, bool forward, WalkForwardType kind) {
    p.MoveToPos(target, forward, kind);
  }
  static int GetSeed(Player& p) { return p.GetSeed(); }
  static void AIThink(Player& p) { p.AIThink(); }
  static void InitSeed(Player& p) { p.InitSeed(); }
  static void SetTimer(Player& p, float t) { p.m_fNowAiActionTimeUserTime = t; }
  static engine::Ref<HideCatchTriigle> NextHideSpot(Player& p) { return p.CanEnterNextHideWall(); }
  // Returns the live list, not a copy, so tests can empty it or replace it.
  static std::vector<int>& Seeds(Player& p) { return p.seeds; }
  // Changes the point alone; the route index and the leg kind keep their values.
  static void SetCurrentForwardPos(Player& p, engine::Vector3 v) { p.m_vCurrentForwardPos = v; }
};

// Owns the engine, and with it every object made here. The raw pointers it holds and returns do
// not own anything and are valid only while this scene lives.
class RunnerScene {
 public:
  // Facing (-1, 0, 0), as flat legs need.
  static constexpr engine::Vector3 kFacingBack{0, -90, 0};

  RunnerScene() {
    // The registry, assets path, resource cache and log are all global, so each scene sets or
    // clears them again. Types and path come before the load that depends on them.
    engine::TypeRegistry& r = engine::TypeRegistry::Instance();
    RegisterGameEnums(r);
    engine::RegisterAnimTypes(r);
    RegisterRunnerTypes(r);
    engine::Application::SetAssetsPath(std::string(LD_TEST_FIXTURES) + "/game/runners");
    // Makes the load below read the fixture instead of reusing an asset cached by an earlier test.
    engine::Resources::ClearCache();
    engine::Debug::Sink().Clear();
    controller = engine::Resources::LoadAsset<engine::AnimatorController>("Anim/RunnerBody");

    engine::Scene& scene = engine.scene();
    // The screen controller stays asleep: its fields are set here, Instance by hand.
    engine::GameObject& uiObj = scene.CreateGameObject("UI");
    // Has to come before AddComponent, or the component would wake as soon as it is added.
    uiObj.SetActive(false);
    ui = &uiObj.AddComponent<UIcontrol>();
    ui->startUI = &scene.CreateGameObject("startUI");
    ui->DEBUGUI = &scene.CreateGameObject("DEBUGUI");
    ui->GameUI = &scene.CreateGameObject("GameUI");
    // Touch control takes the first child of GameUI as the hint, so nothing may be placed ahead of
    // it.
    hint = &scene.CreateGameObject("TouchHint", &ui->GameUI->transform());
    // An active start screen or debug panel pauses touch, and an active hint lets the first touch
    // start the race. All three are off, so a test turns on just what it needs.
    ui->startUI->SetActive(false);
    ui->DEBUGUI->SetActive(false);
    hint->SetActive(false);
    ui->AI_Names = {"Ada", "Bo", "Cy", "Di", "Ed", "Flo"};
    ui->NowTurnAI_Name = ui->AI_Names;
    UIcontrol::Instance = ui;

    engine::GameObject& gameObj = scene.CreateGameObject("GameController");
    gameObj.SetActive(false);  // its wake would build a real level
    game = &gameObj.AddComponent<GameEntrance>();
    engine::GameObject& levelObj = scene.CreateGameObject("Level");
    level = &levelObj.AddComponent<GameSceneLevel>();
    game->m_kGameSceneLv = level;
  }
  // The body runs before the members are destroyed, so the global pointer is cleared while the
  // screen object still exists.
  ~RunnerScene() { UIcontrol::Instance = nullptr; }

  // Replaces the level's list only. Runners that already exist keep their copied points until Init
  // runs again, and the old point objects stay in the scene unused.
  void SetRoute(const std::vector<engine::Vector3>& points) {
    level->m_kRoleFowardPostionList.clear();
    for (const engine::Vector3& p : points) {
      engine::GameObject& go = engine.scene().CreateGameObject("RoutePoint");
      go.transform().SetPosition(p);
      level->m_kRoleFowardPostionList.emplace_back(go.transform());
    }
  }

  // Plain pointers into the scene, so it can be copied freely. touch stays null for an AI runner.
  struct Runner {
    Player* player = nullptr;
    TouchControl* touch = nullptr;
    Emoticon* emoticon = nullptr;
    engine::GameObject* frame = nullptr;
    engine::Image* emoji = nullptr;
    std::vector<engine::GameObject*> bodies;
    // Looks up the runner's current animator on each call, so it follows a change of body. It must
    // not be used once m_kPlayerAnmator is cleared.
    engine::Animator& animator() const { return *player->m_kPlayerAnmator; }
  };

  // A runner at `position` facing (-1, 0, 0), with body 1 active, Init already run.
  Runner MakeRunner(PlayerType type, engine::Vector3 position = {}, float speed = 4.0f) {
    // Set the route first, since Init at the end reports a fault when there are no points. The
    // default speed of 4 gives steps of 0.08 at a frame time of 0.02.
    engine::Scene& scene = engine.scene();
    Runner out;
    engine::GameObject& go = scene.CreateGameObject(type == PlayerType::ROLE ? "MainPlayer" : "0");
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles(kFacingBack);
    go.AddComponent<engine::CharacterController>();
    engine::Transform* root = &go.transform();
    // The runner finds its children by name, so these strings must match the ones it looks for.
    for (const char* name : {"Follow", "follow_plus", "CreatePoint", "ArrestPoint", "OverlapRay", "Cage"})
      scene.CreateGameObject(name, root);
    engine::GameObject& bubble = scene.CreateGameObject("Emoticon", root);
    out.frame = &scene.CreateGameObject("Frame", &bubble.transform());
    out.frame->SetActive(false);
    out.emoji = &scene.CreateGameObject("Emoji", &out.frame->transform()).AddComponent<engine::Image>();
    out.emoticon = &bubble.AddComponent<Emoticon>();
    out.emoticon->Frame = out.frame;
    out.emoticon->Emoji = out.emoji;
    // One name per list, so whichever entry is picked, the result is known.
    out.emoticon->EnterGameSprite = {"enter"};
    out.emoticon->LookPoliceSprite = {"nervous"};
    out.emoticon->FailGameSprite = {"fail"};
    out.emoticon->WinGameSprite = {"win"};
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& body = scene.CreateGameObject("Body" + std::to_string(i), root);
      // All three bodies start inactive, so an active body 1 shows that Init chose it by
      // m_iBodyId.
      body.SetActive(false);
      body.AddComponent<engine::Animator>().SetController(controller);
      out.bodies.push_back(&body);
    }
    if (type == PlayerType::ROLE) out.touch = &go.AddComponent<TouchControl>();
    // Added after the children, bodies, character controller and touch control, because its wake
    // step looks for parts that must already exist.
    out.player = &go.AddComponent<Player>();
    Player& p = *out.player;
    for (engine::GameObject* b : out.bodies) p.m_Bodys.emplace_back(b);
    p.m_iBodyId = 1;
    p.m_speed = speed;
    p.m_kPlayerType = type;
    // These fields are set after the wake step but before Init, which is the call that needs them.
    p.m_kGameEntrance = game;
    if (out.touch) out.touch->m_kPlayer = p;
    p.Init();
    return out;
  }

  engine::Engine engine;
  std::shared_ptr<const engine::AnimatorController> controller;
  UIcontrol* ui = nullptr;
  engine::GameObject* hint = nullptr;
  GameEntrance* game = nullptr;
  GameSceneLevel* level = nullptr;
};

#include "game/NoNullMacro.h"

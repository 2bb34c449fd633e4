#pragma once
// Runners of the runner scene, a game controller that is found by its tag but never wakes (its
// wake would build a real level), and trigger volumes made of a trigger BoxCollider. Every
// report comes from the physics step.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/box_collider.h"
#include "game/props/CameraFollow.h"
#include "game/props/PropTypes.h"
#include "game/triggers/TriggerTypes.h"
#include "tests/game/runners/runner_scene.h"

inline constexpr float kFrame = 0.02f;

class TriggerSceneTest : public ::testing::Test {
 protected:
  TriggerSceneTest() {
    engine::TypeRegistry& r = engine::TypeRegistry::Instance();
    RegisterTriggerTypes(r);
    RegisterPropTypes(r);
    engine::Scene& scene = s.engine.scene();
    scene.BeginBuild();
    engine::GameObject& gc = scene.CreateGameObject("GameController");
    gc.SetTag("GameController");
    game = &gc.AddComponent<GameEntrance>();
    scene.EndBuild();
    game->m_kGameSceneLv = s.level;
    s.game = game;

    engine::GameObject& cam = scene.CreateGameObject("Main Camera");
    camera = &cam.AddComponent<CameraFollow>();
    game->m_kCameraFollowLogic = camera;
    s.ui->GameUI->SetActive(false);

    // The runners' controller is loaded; the props come from this folder's fixtures.
    engine::Application::SetAssetsPath(std::string(LD_TEST_FIXTURES) + "/game/triggers");
    engine::Resources::ClearCache();
  }

  template <class T>
  T& Volume(engine::Vector3 at, const std::string& name = "Triggle") {
    engine::GameObject& go = s.engine.scene().CreateGameObject(name);
    go.transform().SetPosition(at);
    engine::BoxCollider& box = go.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({2, 2, 2});
    return go.AddComponent<T>();
  }
  // A runner on a route whose point 1 lies `next` away from it, so that its next corner is a
  // flat leg or a jump as the case needs. Runners stand 20 units apart in z.
  RunnerScene::Runner Runner(PlayerType type, engine::Vector3 next = {-5, 0, 0}) {
    engine::Vector3 at{0, 0, 20.0f * static_cast<float>(made++)};
    s.SetRoute({at, at + next});
    return s.MakeRunner(type, at);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) s.engine.Tick(kFrame);
  }
  static bool Locked(const Player& p) {
    return p.m_kPlayerType == PlayerType::ROLE ? p.m_kMainPlayerStopTouch : p.KAiPlayerStopThinkStatue();
  }

  RunnerScene s;
  GameEntrance* game = nullptr;
  CameraFollow* camera = nullptr;
  int made = 0;
};

#include "game/NoNullMacro.h"

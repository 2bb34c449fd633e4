#pragma once
// The game scene of tests/fixtures/game/flow/Scene/Game: the screens, the main camera with its
// follower, the runner, guard, car and cover parents and the controller, which builds the level
// of the stored "NowLevel" when it wakes. Prefs live in a file of the test's own.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/register.h"
#include "engine/assets/player_prefs.h"
#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"

#include "game/flow/FlowTypes.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameEnums.h"
#include "game/flow/GameSceneLevel.h"
#include "game/props/CameraFollow.h"
#include "game/props/PropTypes.h"
#include "game/runners/Player.h"
#include "game/runners/RunnerTypes.h"
#include "game/services/ServiceTypes.h"
#include "game/triggers/EndStriggle.h"
#include "game/triggers/HideCatchTriigle.h"
#include "game/triggers/PoliceTriggle.h"
#include "game/triggers/TriggerTypes.h"
#include "game/ui/UIcontrol.h"
#include "game/ui/UiTypes.h"

inline std::string FlowFixtures(const std::string& sub = "") {
  return std::string(LD_TEST_FIXTURES) + "/game/flow" + (sub.empty() ? "" : "/" + sub);
}

inline void RegisterFlowSceneTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Instance();
  RegisterGameEnums(r);
  engine::RegisterAnimTypes(r);
  engine::RegisterPhysicsTypes(r);
  engine::RegisterRenderTypes(r);
  engine::RegisterUiTypes(r);
  RegisterRunnerTypes(r);
  RegisterPropTypes(r);
  RegisterTriggerTypes(r);
  EndStriggle::Register(r);
  HideCatchTriigle::Register(r);
  PoliceTriggle::Register(r);
  RegisterFlowTypes(r);
  RegisterGameUiTypes(r);
  RegisterServiceTypes(r);
}

class FlowScene {
 public:
  // `nowLevel` < 0 leaves "NowLevel" unset (a fresh installation). `assets`: another copy of the
  // fixtures, for a test that alters one of them.
  // `beforeBuild` installs what the scene should find in its engine (SDK stand-ins) before it wakes.
  explicit FlowScene(int nowLevel = 1, int nowMoney = -1, const std::string& assets = FlowFixtures(),
                     const std::function<void()>& beforeBuild = {}) {
    RegisterFlowSceneTypes();
    UseAssets(assets);
    engine::Debug::Sink().Clear();
    prefsFile_ = (std::filesystem::temp_directory_path() /
                  ("ld_flow_prefs_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".json"))
                     .string();
    engine::PlayerPrefs::SetStorePath(prefsFile_);
    engine::PlayerPrefs::DeleteAll();
    if (nowLevel >= 0) engine::PlayerPrefs::SetInt("NowLevel", nowLevel);
    if (nowMoney >= 0) engine::PlayerPrefs::SetInt("NowMoney", nowMoney);
    if (beforeBuild) beforeBuild();

    root = engine::Instantiate(engine::Resources::Load("Scene/Game"));
    game = root->transform().Find("Controller")->gameObject().GetComponent<GameEntrance>().Get();
    camera = root->transform().Find("Main Camera")->gameObject().GetComponent<CameraFollow>().Get();
    ui = UIcontrol::Instance.Get();
  }
  ~FlowScene() {
    UIcontrol::Instance = nullptr;
    std::error_code ec;
    std::filesystem::remove(prefsFile_, ec);
  }
  FlowScene(const FlowScene&) = delete;
  FlowScene& operator=(const FlowScene&) = delete;

  static void UseAssets(const std::string& path) {
    engine::Application::SetAssetsPath(path);
    engine::Resources::ClearCache();
  }

  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine.Tick(dt);
  }

  engine::Ref<engine::GameObject> Find(const std::string& path) const {
    engine::Ref<engine::Transform> t = root->transform().Find(path);
    return t ? engine::Ref<engine::GameObject>(&t->gameObject()) : nullptr;
  }
  // An object of the built level by its path below the level root.
  engine::Ref<engine::GameObject> InLevel(const std::string& path) const {
    engine::Ref<engine::Transform> t = game->m_kGameSceneLv->transform().Find(path);
    return t ? engine::Ref<engine::GameObject>(&t->gameObject()) : nullptr;
  }
  std::vector<Player*> AiRunners() const {
    std::vector<Player*> out;
    for (const auto& r : game->m_kRolesPlayers)
      if (r->m_kPlayerType == PlayerType::AI) out.push_back(r.Get());
    return out;
  }
  engine::Ref<engine::GameObject> Marker(int k) const {
    engine::Ref<engine::Transform> t = ui->AIParentInSlider->transform().GetChild(k);
    return t ? engine::Ref<engine::GameObject>(&t->gameObject()) : nullptr;
  }

  engine::Engine engine;  // first member: it owns the scene the others live in
  engine::Ref<engine::GameObject> root;
  GameEntrance* game = nullptr;
  CameraFollow* camera = nullptr;
  UIcontrol* ui = nullptr;

 private:
  std::string prefsFile_;
};

#include "game/NoNullMacro.h"

// A late reward that arrives after the game scene was loaded again, with the shipped screens and
// ad manager in this process: the ad manager survives the load, the screens it would have paid
// are gone, nothing is paid, and the new scene plays on.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "../sdk/sdk_test_util.h"
#include "app/frame_input.h"
#include "app/startup.h"
#include "engine/assets/player_prefs.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/core/engine.h"
#include "game/GameTypes.h"
#include "game/flow/GameEntrance.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIcontrol.h"
#include "sdk/local_ad_mediation.h"
#include "sdk/services.h"

namespace {

using namespace sdktest;

constexpr float kFrame = 1.0f / 60.0f;

class AdSceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.emplace(app::DesktopEngineDef());
    engine::Debug::Sink().Clear();
    engine::Application::SetAssetsPath(LD_ASSETS_DIR);
    engine::PlayerPrefs::SetStorePath((dir.path() / "prefs.json").string());
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetInt("NowLevel", 1);
    RegisterAllTypes();
    sdk::SimulationConfig sim;
    sim.adLatencySeconds = 0.1;
    sim.adPlaySeconds = 2.0;
    sim.faults = sdk::kFaultLate;
    sim.lateSeconds = 5.0;
    ASSERT_TRUE(sdk::Services::InstallLocal(TestSettings(sim), dir.str()));
  }
  void TearDown() override {
    sdk::Services::Shutdown();
    engine_.reset();
  }

  void Seconds(engine::Engine& e, double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) app::RunFrame(e, kFrame);
  }

  TempDir dir;
  std::optional<engine::Engine> engine_;
};

TEST_F(AdSceneLoadTest, ALateRewardAfterASceneLoadPaysNothingAndTheNewSceneGoesOn) {
  engine::Engine& engine = *engine_;
  app::StartFrontEnd(engine, 1080, 1920);
  Seconds(engine, 6.0);  // both ads answer 5 s late
  ASSERT_TRUE(sdk::Services::Ads().RewardedVideo().IsReady(kRewardedId));
  const engine::Ref<AdsManager> ads = AdsManager::Instance();
  engine::Ref<UIcontrol> oldUi = UIcontrol::Instance;
  ASSERT_TRUE(ads);
  ASSERT_TRUE(oldUi);
  oldUi->ShowWinBack("Me", {"Me"});
  oldUi->DoubleClick();
  ASSERT_TRUE(sdk::Services::LocalAds()->IsShowing());

  // The scene is loaded again while the video's answers are still on their way.
  engine.UnloadScene();
  app::StartFrontEnd(engine, 1080, 1920);
  EXPECT_FALSE(oldUi) << "the old screens went with the old scene";
  EXPECT_EQ(AdsManager::Instance(), ads) << "the ad manager survived; the new scene's gave way";
  Seconds(engine, 10.0);
  EXPECT_EQ(sdk::Services::LocalAds()->EventCount(sdk::RewardedEvent::Reward), 1u) << "the reward did come";
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("NowMoney")) << "nothing paid for screens that are gone";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NowLevel", 0), 1);
  EXPECT_EQ(engine::Debug::Sink().Count("MissingReference"), 1u) << "the action met the gone screens, once";

  // The new scene plays: start, walk in, first touch.
  app::ApplyInput({{app::InputEvent::Kind::Click, 0, {}, "StartButton"}});
  Seconds(engine, 4.0);
  app::ApplyInput({{app::InputEvent::Kind::Down, 0, {540, 700}, {}}});
  Seconds(engine, 1.0);
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  ASSERT_TRUE(gc);
  EXPECT_EQ(gc->GetComponent<GameEntrance>()->m_kGameStatue, GameStatueType::PLAY);

  // And its own win pays, once, through the surviving ad manager.
  UIcontrol::Instance->ShowWinBack("Me", {"Me"});
  UIcontrol::Instance->SingleClick();
  Seconds(engine, 1.0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NowMoney", 0), 200);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NowLevel", 0), 2);
}

}  // namespace

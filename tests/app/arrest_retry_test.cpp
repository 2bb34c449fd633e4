// A retry while a searchlight's lit patch is still arresting a rival, with the shipped game in
// this process: the retry's build switches the arrest guard off, so it never reaches for the
// runner the build destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/game_run.h"
#include "app/touch_plan.h"
#include "engine/core/core.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "game/runners/ArrestPolice.h"
#include "game/runners/Player.h"
#include "game/triggers/LightTriggle.h"
#include "game/ui/UIcontrol.h"
#include "tests/app/run_lockdown.h"

namespace fs = std::filesystem;

namespace {

GameEntrance* Game() {
  engine::Ref<engine::GameObject> gc = engine::GameObject::FindWithTag("GameController");
  return gc ? gc->GetComponent<GameEntrance>().Get() : nullptr;
}

// The arrest guard working on `runner`, wherever it stands: figures live at the scene root.
engine::Ref<ArrestPolice> FigureOf(const Player& runner) {
  for (engine::Transform* root : engine::Scene::Current().Roots())
    if (auto a = root->gameObject().GetComponent<ArrestPolice>(); a && a->m_kPlayer.Get() == &runner) return a;
  return nullptr;
}

}  // namespace

TEST(ArrestRetry, ARetryDuringALitPatchArrestSwitchesItsGuardOff) {
  const fs::path dir = test_app::FreshDir("arrest-retry");
  std::string why;
  auto plan = app::ParseTouchPlan("start,wait:4,tap", why);
  ASSERT_TRUE(plan) << why;
  app::TouchBot touches(*plan, app::kPlanFrameSeconds);

  engine::Ref<Player> rival;
  engine::Ref<ArrestPolice> figure;
  long caughtAt = -1, retriedAt = -1, after = 0;
  bool switchedOff = false, listed = false;
  app::GameRun run;
  run.level = 1;
  run.dataDir = dir.string();
  app::PlayGame(run, [&](long f, app::FrameInput& input) {
    if (touches.BeforeFrame(input)) return true;
    GameEntrance& game = *Game();
    if (!rival) {
      // A rival stood on the first lit patch is caught there once the patch is armed.
      for (const auto& p : game.m_kRolesPlayers)
        if (p && p->m_kPlayerType == PlayerType::AI) rival = p;
      auto patches = game.m_kGameSceneLv->gameObject().GetComponentsInChildren<LightTriggle>();
      if (!rival || patches.empty()) return false;
      rival->SetKAiThinkType(AIThinkType::HIDE);
      rival->transform().SetPosition(patches[0]->transform().position());
      return true;
    }
    if (caughtAt < 0) {
      if (rival->IsCatchStatue) caughtAt = f;
      return f < 600;
    }
    if (retriedAt < 0) {
      // The arrest is under way: its guard is out and has not finished.
      figure = FigureOf(*rival);
      if (!figure || !figure->gameObject().activeSelf()) return false;
      listed = std::find(game.m_kArrestPoliceList.begin(), game.m_kArrestPoliceList.end(), figure) !=
               game.m_kArrestPoliceList.end();
      engine::Debug::Sink().Clear();
      UIcontrol::Instance->resetgame();
      retriedAt = f;
      switchedOff = figure && !figure->gameObject().activeSelf();
      return true;
    }
    return ++after < 180;
  });
  fs::remove_all(dir);

  ASSERT_GE(caughtAt, 0) << "the rival was never caught on the lit patch";
  ASSERT_GE(retriedAt, 0) << "no arrest guard came for the rival";
  EXPECT_TRUE(listed) << "the lit patch's arrest guard is listed, as every catcher's is";
  EXPECT_TRUE(switchedOff) << "the retry's build leaves the arrest guard running";
  EXPECT_EQ(after, 180);
  EXPECT_EQ(engine::Debug::Sink().Count("MissingReference"), 0u);
}

/*
 * Plays arrests through frame by frame, from the moment a police guard sees a runner to what is
 * left of the guard and the level afterwards. While an arrest runs, the police guard is inactive
 * and a separate figure from the game's arrest list acts in its place, going through Start, Run,
 * Attack, Disappear, end and back to NULL; a rival's arrest enters at Attack. Waiting for a step
 * uses up frames, so the waits in a test must follow the order of the steps. The last test instead
 * times how long a hidden runner stays before a job guard is sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "game/runners/ArrestPolice.h"
#include "game/runners/RunnerTypes.h"
#include "game/triggers/TriggerTypes.h"
#include "tests/game/guards/guard_scene.h"

using engine::Vector3;

namespace {

// A fixed step lets frame counts be read as time: 60 frames are one second, and the tolerances
// below are given in multiples of it.
constexpr float kDt = 1.0f / 60.0f;

// A police guard at the origin facing +z catches a runner standing 8 units ahead; the arrest
// guard comes from the shipped "Role/LightPolice" (speed 5, attack range 2).
class ArrestTest : public ::testing::Test {
 protected:
  ArrestTest() {
    RegisterTriggerTypes(engine::TypeRegistry::Instance());
    engine::Application::SetAssetsPath(LD_ASSETS_DIR);
    engine::Resources::ClearCache();
    engine::Scene& sc = g.scene();
    // Both objects start hidden, so lostback turning active later is the sign that the level was
    // lost.
    g.s.ui->endUI = &sc.CreateGameObject("EndUI");
    g.s.ui->lostback = &sc.CreateGameObject("LostBack");
    g.s.ui->lostback->AddComponent<engine::Animator>();
    g.s.ui->endUI->SetActive(false);
    g.s.ui->lostback->SetActive(false);
  }
  RunnerScene::Runner Caught(PlayerType type) {
    RunnerScene::Runner r = g.Runner(type, {0, 0, 8});
    // The target lies 2 units beyond the runner and 10 from a guard at the origin, which sets the
    // length of the run timed below.
    r.player->m_kArrestTarget->SetPosition({0, 0, 10});
    return r;
  }
  ArrestPolice* Figure() {
    return g.s.game->m_kArrestPoliceList.empty() ? nullptr : g.s.game->m_kArrestPoliceList[0].Get();
  }
  // Frames until the arrest guard's step becomes `step` (at most `limit`); the count, or -1.
  int Until(ArrestType step, int limit = 600) {
    // A frame runs before each check, so the smallest count is 1 and a step already reached is
    // only reported if it still holds a frame later. Running out of frames gives -1, which a check
    // for more than 0 rejects.
    for (int i = 1; i <= limit; ++i) {
      g.Frames(1, kDt);
      if (Figure() && Figure()->m_kType == step) return i;
    }
    return -1;
  }
  GuardScene g;
  PoliceAI* police = nullptr;
};

TEST_F(ArrestTest, AMainRunnersArrestTurnsRunsAttacksAndLosesTheLevel) {
  police = &g.Police({0, 0, 0}, 0);
  RunnerScene::Runner r = Caught(PlayerType::ROLE);
  ASSERT_GT(Until(ArrestType::Start, 5), 0);
  EXPECT_TRUE(r.player->IsCatchStatue);
  EXPECT_FALSE(police->gameObject().activeSelf()) << "the guard waits, inactive";
  EXPECT_FALSE(r.player->m_kPlayerCotroller->enabled());
  EXPECT_EQ(police->m_fCatchRestUseTime, police->m_kCatchRestTime);
  EXPECT_TRUE(police->m_kViewFlagObj->activeSelf());

  const int turn = Until(ArrestType::Run);
  // The turn of 0.2 s is 12 frames, give or take one and a half.
  EXPECT_NEAR(turn * kDt, 0.2f, 1.5f * kDt) << "the turn";
  EXPECT_EQ(r.player->KNowRoleExcuteState(), RoleExcuteState::NULL);
  const float startZ = r.player->transform().position().z;
  const int run = Until(ArrestType::Attack);
  // (10 - 2) / 5 = 1.6 s, or 96 frames.
  EXPECT_NEAR(run * kDt, 1.6f, 2.5f * kDt) << "10 units to within 2 at speed 5";
  // 0.29 x 5 is 1.45 units a second, which over 1.6 s comes to about 2.32.
  EXPECT_NEAR(r.player->transform().position().z - startZ, 2.3f, 0.1f) << "the runner runs on at 0.29 x 5";
  EXPECT_FALSE(Figure()->m_kSectorView->m_kNowMeshRender->gameObject().activeSelf()) << "its cone goes";

  ASSERT_GT(Until(ArrestType::Disappear), 0) << "the attack clip lands the blow";
  EXPECT_TRUE(r.player->m_kPlayerAnmator->GetBool("becatch"));
  const int countdown = Until(ArrestType::end);
  EXPECT_NEAR(countdown * kDt, 1.0f, 1.5f * kDt);
  EXPECT_TRUE(r.player->m_kCatchEffect->gameObject().activeSelf()) << "the cage";
  EXPECT_TRUE(r.frame->activeSelf()) << "the fail emoticon";
  EXPECT_TRUE(r.player->IsCatchTweenActive());

  // The police guard comes back at rest; the level is lost one second after the knock-out.
  g.Frames(1, kDt);
  EXPECT_EQ(Figure()->m_kType, ArrestType::NULL);
  EXPECT_FALSE(Figure()->gameObject().activeSelf());
  EXPECT_TRUE(police->gameObject().activeSelf());
  EXPECT_EQ(police->KOutpostAIState(), AIBase::OutpostAIState::NULL);
  EXPECT_FALSE(police->KCatchPlayer());
  EXPECT_FALSE(police->m_kViewFlagObj->activeSelf());
  EXPECT_FALSE(g.s.ui->lostback->activeSelf());
  // With the frame above this makes 58 since the end step was seen, just short of a second; the 3
  // frames that follow bring it to 61, just past it. Changing one count means adjusting the other.
  g.Frames(57, kDt);
  EXPECT_FALSE(g.s.ui->lostback->activeSelf());
  g.Frames(3, kDt);
  EXPECT_TRUE(g.s.ui->lostback->activeSelf());
}

TEST_F(ArrestTest, ARivalsArrestStartsAtTheAttackAndItsGuardWalksBack) {
  police = &g.Police({0, 0, 0}, 0);
  RunnerScene::Runner r = Caught(PlayerType::AI);
  ASSERT_GT(Until(ArrestType::Attack, 5), 0);
  EXPECT_NE(r.player->KNowRoleExcuteState(), RoleExcuteState::NULL);
  const float z = r.player->transform().position().z;
  ASSERT_GT(Until(ArrestType::end), 0);
  EXPECT_GT(r.player->transform().position().z, z) << "it runs on until the blow";
  g.Frames(1, kDt);
  // Given back walking; with no post of its name in this scene it patrols on from where it
  // stands, so it has already arrived in the same frame.
  EXPECT_TRUE(police->gameObject().activeSelf());
  EXPECT_FALSE(police->isCatchBack);
  EXPECT_EQ(police->KOutpostAIState(), AIBase::OutpostAIState::STAND);
  // 120 frames are 2 s, twice the wait after which a main runner's arrest brings up lostback.
  g.Frames(120, kDt);
  EXPECT_FALSE(g.s.ui->lostback->activeSelf()) << "a rival's arrest does not end the level";
  // It rests: a second rival in view is not caught during the rest.
  RunnerScene::Runner other = g.Runner(PlayerType::AI, {0.5f, 0, 6});
  g.Frames(2, kDt);
  EXPECT_FALSE(other.player->IsCatchStatue);
}

TEST_F(ArrestTest, AJobGuardsArrestEndsWithItGone) {
  police = &g.Police({0, 0, 0}, 0);
  police->m_kOutpostType = AIBase::OutpostType::JOBPOLICE;
  Caught(PlayerType::AI);
  // The guard is inactive during the arrest too, so the check has to wait until the figure is back
  // at NULL, when an ordinary guard would be active again.
  ASSERT_GT(Until(ArrestType::NULL), 0);
  g.Frames(2, kDt);
  EXPECT_FALSE(police->gameObject().activeSelf());
}

TEST_F(ArrestTest, AGuardThatStopsGettingCloserAttacksFromWhereItIs) {
  police = &g.Police({0, 0, 0}, 0);
  RunnerScene::Runner r = Caught(PlayerType::ROLE);
  // The figure must exist before its speed can be changed, hence the wait for Start first.
  ASSERT_GT(Until(ArrestType::Start, 5), 0);
  Figure()->m_speed = 0;  // it can never close in
  ASSERT_GT(Until(ArrestType::Run), 0);
  EXPECT_LE(Until(ArrestType::Attack, 5), 3);
}

TEST_F(ArrestTest, HiddenTooLongSendsOneJobGuardPerStay) {
  RunnerScene::Runner r = g.Runner(PlayerType::ROLE, {0, 0, 0});
  Player& p = *r.player;
  engine::Scene& sc = g.scene();
  p.m_kJobPoliceCreatePoint = sc.CreateGameObject("JobPoliceCreatePoint", &p.transform()).transform();
  p.m_kJobPoliceCreatePoint->SetLocalPosition({0, 0, 12});
  p.m_kJobPoliceTargetPoint = sc.CreateGameObject("JobPoliceTargetPoint", &p.transform()).transform();
  p.m_kJobPoliceTargetPoint->SetLocalPosition({0, 0, 2});
  p.m_bIsEnterWall = true;

  // 360 frames are 6 s, longer than the 5 s after which a guard is sent once the switch is on.
  g.Frames(6 * 60, kDt);
  EXPECT_TRUE(g.s.game->m_kJobPoliceList.empty()) << "off by default";

  p.SetJobPoliceCreate(true);
  // 298 frames and then 3 more bracket the 5 s mark at 300. The count begins when creation is
  // switched on: the 6 s already spent hidden do not shorten it.
  g.Frames(5 * 60 - 2, kDt);
  EXPECT_TRUE(g.s.game->m_kJobPoliceList.empty());
  g.Frames(3, kDt);
  ASSERT_EQ(g.s.game->m_kJobPoliceList.size(), 1u);
  PoliceAI& job = *g.s.game->m_kJobPoliceList[0];
  EXPECT_EQ(job.m_kOutpostType, AIBase::OutpostType::JOBPOLICE);
  EXPECT_EQ(job.KPoliceCheckType(), PoliceCheckType::JOBCHECK);
  EXPECT_EQ(job.m_kSpecialCheckPoint, p.m_kJobPoliceTargetPoint->position());
  // 10 s would be time enough for two more guards if the wait simply started over.
  g.Frames(10 * 60, kDt);
  EXPECT_EQ(g.s.game->m_kJobPoliceList.size(), 1u) << "no second guard for the same stay";

  // Entering a USE spot re-arms the check (the spot's side is tested with the hide spots).
  p.isCreateJobPolice = false;
  // The full 5 s has to pass again after the flag is cleared. The first job guard is still in the
  // list, so the size becomes 2.
  g.Frames(5 * 60 + 2, kDt);
  EXPECT_EQ(g.s.game->m_kJobPoliceList.size(), 2u);
}

}  // namespace

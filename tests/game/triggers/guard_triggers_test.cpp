/*
 * Checks what hide spots and guard tripwires do to a runner, to the danger display and to a guard.
 * Most tests hand a runner's character controller straight to OnEnter, OnStay or OnEnd, which
 * fixes the order of reports and lets a random draw be predicted; the overlap test moves a runner
 * and lets the physics step report. Guards are put into the game controller's list, and their
 * distance to the runner decides whether it gets nervous. State left by one round can hide the
 * effect of the next, so the table tests set flags back before each report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/character_controller.h"
#include "engine/ui/image.h"
#include "game/guards/GuardTypes.h"
#include "game/guards/PoliceAI.h"
#include "game/triggers/HideCatchTriigle.h"
#include "game/triggers/PoliceTriggle.h"
#include "tests/game/triggers/trigger_scene.h"

using engine::Vector3;

namespace {

// Hide spots and tripwires, their reports delivered by the physics step or, where a draw must
// be controlled, by calling the report directly.
class GuardTriggersTest : public TriggerSceneTest {
 protected:
  GuardTriggersTest() {
    RegisterGuardTypes(engine::TypeRegistry::Instance());
    s.ui->m_redImage = s.engine.scene().CreateGameObject("RedImage").AddComponent<engine::Image>();
  }
  // Triggers receive a collider and find the runner from it, so a direct call has to pass the same
  // controller the physics step would report.
  engine::Collider& Body(const RunnerScene::Runner& r) { return *r.player->m_kPlayerCotroller; }
  // A sleeping guard standing `distance` along +x from `at`: only its position is read.
  void GuardAt(Vector3 at, float distance, bool active = true) {
    engine::Scene& sc = s.engine.scene();
    sc.BeginBuild();
    engine::GameObject& go = sc.CreateGameObject("Guard");
    go.transform().SetPosition(at + Vector3(distance, 0, 0));
    game->m_kPolices.emplace_back(go.AddComponent<PoliceAI>());
    sc.EndBuild();
    if (!active) go.SetActive(false);
  }
  // Reads only whether the emoticon frame is showing, not which emoticon it holds. A case needs a
  // runner whose frame is still hidden, which is why the table test makes a new one each time.
  bool Nervous(const RunnerScene::Runner& r) const { return r.frame->activeSelf(); }
};

TEST_F(GuardTriggersTest, EnteringAndLeavingHidesAndRecordsProgress) {
  RunnerScene::Runner ai = Runner(PlayerType::AI);
  RunnerScene::Runner main = Runner(PlayerType::ROLE);
  HideCatchTriigle& spot = Volume<HideCatchTriigle>({100, 0, 0});
  spot.HideIndex = 3;
  spot.OnEnter(Body(ai));
  spot.OnEnter(Body(ai));  // repeats are kept
  EXPECT_TRUE(ai.player->m_bIsEnterWall);
  EXPECT_EQ(ai.player->m_iHideBoxCount, 3);
  const std::string name = ai.player->m_sRoleName;
  EXPECT_EQ(spot.m_kHaveStriggleName, (std::vector<std::string>{name, name}));
  EXPECT_TRUE(spot.NowEnterStatue(name));
  // One trailing space is enough to miss, so names are compared whole and untrimmed.
  EXPECT_FALSE(spot.NowEnterStatue(name + " "));

  // Leaving drops one waiting entry of the rival's name; the entered list stays.
  spot.m_kWaitPlayerNames = {"x", name, name};
  spot.OnEnd(Body(ai));
  EXPECT_FALSE(ai.player->m_bIsEnterWall);
  EXPECT_EQ(spot.m_kWaitPlayerNames, (std::vector<std::string>{"x", name}));
  EXPECT_TRUE(spot.NeedWaitStatu(name));
  EXPECT_EQ(spot.m_kHaveStriggleName.size(), 2u);
  // Empties the entered and the waiting list together. The main runner's part below depends on
  // this, because it expects the entered list to be empty after its own entry.
  spot.ClearData();
  EXPECT_FALSE(spot.NeedWaitStatu(name));
  EXPECT_FALSE(spot.NowEnterStatue(name));

  // The main runner is not listed; leaving zeroes its hidden time.
  main.player->m_fHideCatchBoxDetailTime = 3;
  spot.OnEnter(Body(main));
  EXPECT_TRUE(main.player->m_bIsEnterWall);
  EXPECT_TRUE(spot.m_kHaveStriggleName.empty());
  spot.OnEnd(Body(main));
  EXPECT_FALSE(main.player->m_bIsEnterWall);
  EXPECT_EQ(main.player->m_fHideCatchBoxDetailTime, 0);

  // A collider without a runner is ignored.
  engine::GameObject& crate = s.engine.scene().CreateGameObject("Crate");
  // The box has a collider but no runner on its object. LastPlayer has to be empty after its
  // report, although two runners were reported to the same spot before.
  engine::BoxCollider& box = crate.AddComponent<engine::BoxCollider>();
  spot.OnEnter(box);
  EXPECT_FALSE(spot.LastPlayer());
}

TEST_F(GuardTriggersTest, ARivalWalksOnForDrawsOneToSixAndWaitsForSevenToNine) {
  RunnerScene::Runner ai = Runner(PlayerType::AI);
  HideCatchTriigle& spot = Volume<HideCatchTriigle>({100, 0, 0});
  int walks = 0, waits = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    // A separate stream with the same seed foretells the draw OnEnter will make. This holds only
    // while OnEnter's first use of the global generator is a draw over the same range; an extra
    // draw ahead of it would shift the prediction. With a draw of 6 the rival walks, with 7 it
    // waits.
    engine::RandomStream predict;
    predict.Seed(seed);
    const int draw = predict.Range(1, 10);
    engine::Random::InitState(seed);
    spot.OnEnter(Body(ai));
    const AIThinkType want = draw <= 6 ? AIThinkType::WALK : AIThinkType::WAIT;
    EXPECT_EQ(ai.player->KAiThinkType(), want) << "draw " << draw;
    (draw <= 6 ? walks : waits)++;
  }
  // Without these two checks the loop could pass on seeds that only ever reach one of the
  // branches.
  EXPECT_GT(walks, 0);
  EXPECT_GT(waits, 0);
}

TEST_F(GuardTriggersTest, OverlappingSpotsLeavingEitherUnhides) {
  RunnerScene::Runner ai = Runner(PlayerType::AI, {-20, 0, 0});
  // The first spot covers x from -3 to -1 and the second x from -4 to -2. At -2.5 the runner is in
  // both, and at -3.8 it has left the first by 0.8. The hidden state is one flag and not a count
  // of spots, so the first exit clears it.
  HideCatchTriigle& a = Volume<HideCatchTriigle>({-2, 1, 0});
  HideCatchTriigle& b = Volume<HideCatchTriigle>({-3, 1, 0});
  ai.player->SetKAiThinkType(AIThinkType::IDLE);
  // Walk the runner through both volumes along -x; each step is reported by the physics step.
  ai.player->transform().SetPosition({-2.5f, 0, 0});
  Frames(1);
  EXPECT_TRUE(ai.player->m_bIsEnterWall);
  EXPECT_EQ(a.m_kHaveStriggleName.size() + b.m_kHaveStriggleName.size(), 2u);
  ai.player->transform().SetPosition({-3.8f, 0, 0});  // out of a, still inside b
  Frames(1);
  EXPECT_FALSE(ai.player->m_bIsEnterWall) << "leaving either one unhides";
}

TEST_F(GuardTriggersTest, TheMainRunnerEnteringSwitchesTheDangerOffAndReArmsOnlyAtUseSpots) {
  struct Case {
    HideCatchType type;
    bool guardNear;
    float guardDistance;
    bool nervous;
    bool rearmed;
  } cases[] = {{HideCatchType::USE, false, 0, false, true},
               {HideCatchType::NOUSE, false, 0, false, false},
               {HideCatchType::USE, true, 14.9f, true, true},
               {HideCatchType::USE, true, 15.0f, false, true}};
  for (const Case& c : cases) {
    RunnerScene::Runner main = Runner(PlayerType::ROLE);
    game->m_kPolices.clear();
    if (c.guardNear) GuardAt(main.player->transform().position(), c.guardDistance, false);
    HideCatchTriigle& spot = Volume<HideCatchTriigle>({100, 0, 0});
    spot.hidetype = c.type;
    main.player->isCreateJobPolice = true;
    // The effect has to be running first, otherwise finding it off after the entry would prove
    // nothing.
    s.ui->ShowDangerEffect(true);
    ASSERT_TRUE(s.ui->m_RoteTween.IsActive());
    spot.OnEnter(Body(main));
    EXPECT_FALSE(s.ui->m_RoteTween.IsActive()) << "danger off";
    EXPECT_EQ(main.player->isCreateJobPolice, !c.rearmed);
    EXPECT_EQ(Nervous(main), c.nervous) << c.guardDistance;
  }
}

TEST_F(GuardTriggersTest, IsHaveNearPoliceCountsEveryListedGuardUnderFifteenUnits) {
  RunnerScene::Runner main = Runner(PlayerType::ROLE);
  const Vector3 at = main.player->transform().position();
  EXPECT_FALSE(game->IsHaveNearPolice(main.player));
  // The far guard stays listed when the near one joins, so the order matters: only the second
  // guard, at 14.99, can turn the answer to true.
  GuardAt(at, 15.0f);
  EXPECT_FALSE(game->IsHaveNearPolice(main.player)) << "exactly 15 is not near";
  GuardAt(at, 14.99f, false);
  EXPECT_TRUE(game->IsHaveNearPolice(main.player)) << "an inactive guard counts";
}

TEST_F(GuardTriggersTest, OnlyAnEnterTripwireAlertsItsPoliceGuard) {
  RunnerScene::Runner ai = Runner(PlayerType::AI);
  RunnerScene::Runner main = Runner(PlayerType::ROLE);
  engine::Scene& sc = s.engine.scene();
  sc.BeginBuild();
  engine::GameObject& go = sc.CreateGameObject("0");
  engine::GameObject& flag = sc.CreateGameObject("Flag", &go.transform());
  PoliceAI& police = go.AddComponent<PoliceAI>();
  police.m_kViewFlagObj = flag;
  sc.EndBuild();
  // With a single entry in the list, the guard's check point can only be this position, however it
  // picks one.
  police.m_kSpecialPosList = {{5, 0, 5}};
  struct Case {
    PoliceTriggle::TrrigeExcuteType type;
    bool alerts;
  } cases[] = {{PoliceTriggle::TrrigeExcuteType::ENTER, true},
               {PoliceTriggle::TrrigeExcuteType::STAY, false},
               {PoliceTriggle::TrrigeExcuteType::EXIT, false}};
  for (const Case& c : cases) {
    for (const RunnerScene::Runner* r : {&ai, &main}) {
      // Puts the guard back to normal before each of the six rounds, so an alert raised by an
      // earlier runner or wire type cannot count for this one.
      police.SetKPoliceCheckType(PoliceCheckType::NORMAL);
      police.SetKOutpostAIState(AIBase::OutpostAIState::NULL);
      PoliceTriggle& wire = Volume<PoliceTriggle>({100, 0, 0});
      wire.m_kType = c.type;
      wire.m_kAiBase = police;
      // All three reports are sent whatever the wire's type, so a STAY or EXIT wire gets its own
      // moment too and still has to leave the guard alone.
      wire.OnEnter(Body(*r));
      wire.OnStay(Body(*r));
      wire.OnEnd(Body(*r));
      EXPECT_EQ(police.KPoliceCheckType() == PoliceCheckType::SPECIAL, c.alerts) << static_cast<int>(c.type);
      if (c.alerts) {
        EXPECT_EQ(police.KOutpostAIState(), AIBase::OutpostAIState::STAND);
        EXPECT_EQ(police.m_kSpecialCheckPoint, Vector3(5, 0, 5));
        EXPECT_TRUE(flag.activeSelf());
      }
    }
  }
  // Without a guard, or with a guard that is no police guard, nothing happens.
  PoliceTriggle& lone = Volume<PoliceTriggle>({100, 0, 0});
  // These last two entries carry no expectation; the test passes if both calls return. The guard
  // field holds the base type, so a plain AIBase can be assigned and has to be told apart from a
  // PoliceAI.
  lone.OnEnter(Body(main));
  engine::GameObject& other = s.engine.scene().CreateGameObject("Light");
  lone.m_kAiBase = other.AddComponent<AIBase>();
  lone.OnEnter(Body(main));
}

}  // namespace

// The AI runner's decision step, driven one step at a time with the fixed step as frame time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/runners/PlayerAnimationEvent.h"
#include "game/triggers/EndStriggle.h"
#include "game/triggers/HideCatchTriigle.h"
#include "tests/game/runners/runner_scene.h"

using engine::Vector3;

namespace {

// The fixture stores this as the frame delta, so one direct AIThink call counts down and moves by
// 0.02 s. A timer of 0.1 therefore lasts five steps.
constexpr float kStep = 0.02f;

// Puts an AI runner at the origin with the main runner 10 units to its side, on a route whose
// single point lies at x = -100, so walking and running go along -x. Step calls AIThink directly
// and the engine does not tick in between, which keeps the number of decisions exact. Tests that
// need the surrounding frame logic or the animator call Tick instead.
class AiThinkTest : public ::testing::Test {
 protected:
  AiThinkTest() {
    s.SetRoute({{-100, 0, 0}});
    main = s.MakeRunner(PlayerType::ROLE, {0, 0, -10});
    ai = s.MakeRunner(PlayerType::AI, {0, 0, 0});
    // The AI compares its own hide spot count with this runner's, so the link must be in place
    // before a step is allowed to decide.
    ai.player->m_kMainPlayer = main.player;
    s.game->m_kGameStatue = GameStatueType::PLAY;
    // Step never ticks the engine, so the frame delta has to be set by hand for moves and
    // countdowns to have a known size.
    s.engine.time().deltaTime = kStep;
    // IDLE with an expired timer is the state in which the next step decides at once. Tests that
    // want a fresh decision return to it.
    Think(AIThinkType::IDLE, 0);
  }
  Player& P() { return *ai.player; }
  // The timer is written after the state, so the value passed in is the one the next step sees.
  void Think(AIThinkType t, float timer) {
    P().SetKAiThinkType(t);
    PlayerTestPeer::SetTimer(P(), timer);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) PlayerTestPeer::AIThink(P());
  }
  // The old seeds are cleared first, so the list size and the later decisions depend on the new
  // threshold alone.
  void Reseed(int threshold) {
    P().m_iThingkSeed = threshold;
    PlayerTestPeer::Seeds(P()).clear();
    PlayerTestPeer::InitSeed(P());
  }
  // Builds a spot and registers it with the game by hand, which is where NextHideSpot can find it.
  // The scene's object holds the component, so the returned reference is good only while the scene
  // keeps that object.
  HideCatchTriigle& HideSpot(int index) {
    engine::GameObject& go = s.engine.scene().CreateGameObject("Hide" + std::to_string(index));
    HideCatchTriigle& spot = go.AddComponent<HideCatchTriigle>();
    spot.HideIndex = index;
    s.game->KHideCatchTriigle().emplace_back(spot);
    return spot;
  }

  // Declared before the runners, which point into this scene, so it is built first and destroyed
  // last.
  RunnerScene s;
  RunnerScene::Runner main, ai;
};

TEST_F(AiThinkTest, ThresholdsZeroAndHundredDecideAlwaysTheSameWay) {
  struct Case {
    int threshold;
    AIThinkType decision;
    float timer;
  };
  // Threshold 0 leaves 10 seeds that lead to WALK_POS with no timer. Threshold 100 leaves 30 seeds
  // that lead to RUN for 2 s.
  for (const Case& c : {Case{0, AIThinkType::WALK_POS, 0.0f}, Case{100, AIThinkType::RUN, 2.0f}}) {
    SCOPED_TRACE(c.threshold);
    Reseed(c.threshold);
    EXPECT_EQ(PlayerTestPeer::Seeds(P()).size(), c.threshold == 0 ? 10u : 30u) << "an empty range adds nothing";
    for (int i = 0; i < 100; ++i) {
      // Without this reset a RUN from the previous round would only count down, and the loop would
      // check one decision instead of a hundred.
      Think(AIThinkType::IDLE, 0);
      Step();
      ASSERT_EQ(P().KAiThinkType(), c.decision);
      ASSERT_FLOAT_EQ(P().NowAiActionTimeUserTime(), c.timer);
    }
  }
}

TEST_F(AiThinkTest, StartPhaseBlocksEveryDecisionWithTheTimerAtZero) {
  s.game->m_kGameStatue = GameStatueType::START;
  // Ten seconds of steps. The timer must stay at exactly 0 rather than run negative or be
  // reloaded, so that the first step in PLAY can decide immediately.
  Step(500);
  EXPECT_EQ(P().KAiThinkType(), AIThinkType::IDLE);
  EXPECT_EQ(P().NowAiActionTimeUserTime(), 0.0f);
  EXPECT_EQ(P().KNowRoleExcuteState(), RoleExcuteState::IDLE);
  s.game->m_kGameStatue = GameStatueType::PLAY;
  Step();
  EXPECT_NE(P().KAiThinkType(), AIThinkType::IDLE) << "the first step in play decides";
}

TEST_F(AiThinkTest, TooFarAheadStandsUntilTheMainRunnerCatchesUp) {
  // The runner is too far ahead when its count exceeds the main runner's count plus the permitted
  // lead: 3 > 1 + 1 holds here.
  P().m_iHideBoxCount = 3;
  main.player->m_iHideBoxCount = 1;
  P().m_MaxHideBoxCount = 1;
  Step();
  EXPECT_EQ(P().KAiThinkType(), AIThinkType::IDLE);
  // A refused decision reloads the timer with the think interval, so the check repeats once per
  // interval and not in each step.
  EXPECT_FLOAT_EQ(P().NowAiActionTimeUserTime(), P().m_fAiThinkInverTime);
  Step(500);  // ten seconds: every expiry re-checks and stands again
  EXPECT_EQ(P().KAiThinkType(), AIThinkType::IDLE);
  EXPECT_EQ(P().KNowRoleExcuteState(), RoleExcuteState::IDLE);

  // A WAIT while too far ahead adds no think time.
  Think(AIThinkType::WAIT, 0.5f);
  Step();
  EXPECT_EQ(P().KAiThinkType(), AIThinkType::IDLE);
  EXPECT_FLOAT_EQ(P().NowAiActionTimeUserTime(), 0.5f);

  main.player->m_iHideBoxCount = 2;  // 3 > 2 + 1 no longer holds
  const float left = P().NowAiActionTimeUserTime();
  int steps = 0;
  // The step limit turns a runner that never decides into a failed expectation instead of an
  // endless loop.
  while (P().KAiThinkType() == AIThinkType::IDLE && steps < 1000) {
    Step();
    ++steps;
  }
  EXPECT_NE(P().KAiThinkType(), AIThinkType::IDLE);
  // With 0.5 s left this takes about 25 steps. Two steps of tolerance cover rounding and the step
  // in which the expiry is noticed.
  EXPECT_NEAR(steps * kStep, left, 2 * kStep) << "decides at the next expiry of its countdown";
}

// Adding the two limits as 32-bit ints would overflow. If the sum wrapped to -2, INT32_MAX > -2
// would make the runner look too far ahead and it would stand forever.
TEST_F(AiThinkTest, TooFarAheadNeverOverflowsOnExtremeCounts) {
  main.player->m_iHideBoxCount = INT32_MAX;
  P().m_MaxHideBoxCount = INT32_MAX;
  P().m_iHideBoxCount = INT32_MAX;
  Step();
  EXPECT_NE(P().KAiThinkType(), AIThinkType::IDLE) << "not ahead: it decides";
}

TEST_F(AiThinkTest, RunCountsDownThenWaitsAndStandsOneThinkInterval) {
  Think(AIThinkType::RUN, 0.1f);
  const float x0 = P().transform().position().x;
  // Four steps use 0.08 of the 0.1 s, so the runner is still in RUN and has moved four full steps
  // along -x.
  Step(4);
  EXPECT_EQ(P().KAiThinkType(), AIThinkType::RUN);
  EXPECT_EQ(P().KNowRoleExcuteState(), RoleExcuteState::WALK);
  EXPECT_NEAR(P().transform().position().x, x0 - 4 * kStep * P().m_speed, 1e-4);
  Step();  // 0.1 - 5 x 0.02 is no longer above 0
  EXPECT_EQ(P().KAiThinkType(), AIThinkType::WAIT);
  // WAIT lasts one step here and adds the think interval to what is left of the timer. That
  // remainder is close to 0 but not exactly 0, hence the tolerance.
  Step();
  EXPECT_EQ(P().KAiThinkType(), AIThinkType::IDLE);
  EXPECT_NEAR(P().NowAiActionTimeUserTime(), P().m_fAiThinkInverTime, 1e-5);
}

TEST_F(AiThinkTest, AFinishedRunnerGivenWalkOrRunStandsForGood) {
  for (AIThinkType t : {AIThinkType::WALK, AIThinkType::RUN}) {
    P().m_bPrisonEnd = true;
    Think(t, 5.0f);
    // Starting from DANCE shows that the final IDLE pose was set by the step and was not simply
    // left over.
    P().ResetAnimatorState(RoleExcuteState::DANCE);
    Step();
    EXPECT_EQ(P().KAiThinkType(), AIThinkType::WAIT);
    // For a finished runner WAIT does not turn into IDLE, and without IDLE no new decision can
    // follow, even after two more seconds.
    Step(100);
    EXPECT_EQ(P().KAiThinkType(), AIThinkType::WAIT);
    EXPECT_EQ(P().KNowRoleExcuteState(), RoleExcuteState::IDLE);
  }
}

TEST_F(AiThinkTest, WalkPosWaitsOnlyWhereItIsToWaitAndHasNotEnteredYet) {
  struct Case {
    const char* name;
    bool spotWaits, spotEntered, finishWaits, finishEntered;
    AIThinkType after;
  };
  const Case cases[] = {
      {"no name list names it", false, false, false, false, AIThinkType::WALK_POS},
      {"the next hide spot waits for it", true, false, false, false, AIThinkType::WAIT},
      {"it already entered that spot", true, true, false, false, AIThinkType::WALK_POS},
      {"the finish waits for it", false, false, true, false, AIThinkType::WAIT},
      {"it already crossed the finish", false, false, true, true, AIThinkType::WALK_POS},
  };
  HideCatchTriigle& passed = HideSpot(0);
  HideCatchTriigle& next = HideSpot(1);
  EndStriggle& finish = s.engine.scene().CreateGameObject("End").AddComponent<EndStriggle>();
  s.game->SetKendStriggle(finish);
  P().m_iHideBoxCount = 0;  // spot 0 is behind it
  const std::string me = P().m_sRoleName;
  // The spot behind names the runner in all cases. A lookup that considered passed spots would
  // wrongly give WAIT in the rows that expect WALK_POS.
  passed.m_kWaitPlayerNames = {me};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "other" stays in the list throughout, so a check that only asked whether somebody is awaited
    // would fail the first row.
    next.m_kWaitPlayerNames = c.spotWaits ? std::vector<std::string>{"other", me} : std::vector<std::string>{"other"};
    next.m_kHaveStriggleName = c.spotEntered ? std::vector<std::string>{me} : std::vector<std::string>{};
    finish.m_kWaitPlayerNames = c.finishWaits ? std::vector<std::string>{me} : std::vector<std::string>{};
    finish.m_kHaveStriggleName = c.finishEntered ? std::vector<std::string>{me} : std::vector<std::string>{};
    ASSERT_EQ(PlayerTestPeer::NextHideSpot(P()), engine::Ref<HideCatchTriigle>(&next));
    Think(AIThinkType::WALK_POS, 0);
    const float x0 = P().transform().position().x;
    Step();
    EXPECT_EQ(P().KAiThinkType(), c.after);
    EXPECT_EQ(P().KNowRoleExcuteState(), RoleExcuteState::WALK);
    EXPECT_NEAR(P().transform().position().x, x0 - kStep * P().m_speed, 1e-4) << "the step is made first";
  }
  // With a count of 1 the spot with index 1 is no longer ahead, and the lookup must return an
  // empty reference.
  P().m_iHideBoxCount = 1;
  EXPECT_FALSE(PlayerTestPeer::NextHideSpot(P())) << "no spot ahead";
}

TEST_F(AiThinkTest, LineUpStopsAtTheRunnersPlaceAndOnlyMovesInX) {
  engine::GameObject& point = s.engine.scene().CreateGameObject("LineUp");
  point.transform().SetPosition({-5, 0, 0});
  s.level->m_kRoleStartPos = &point;
  struct Case {
    int id;
    Vector3 offset;  // start position from the line-up point
    float stopAt;    // < 0: never stops
  };
  // The stopping distance grows with the id and is measured in all three axes, while the walk
  // changes only x. In the last row the closest possible distance is the 4 units of height, which
  // is more than 3.8, so the runner never arrives.
  const Case cases[] = {
      {3, {14, 0, 0}, 7.6f},
      {1, {14, 0, 0}, 3.8f},
      {3, {14, 0, 8}, -1},  // 8 > 7.6 to the side: it closes the x gap and walks on in place
      {1, {14, 4, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    P().m_IPlayerId = c.id;
    P().transform().SetPosition(Vector3(-5, 0, 0) + c.offset);
    Think(AIThinkType::WALK_START_POS, 0);
    P().ResetAnimatorState(RoleExcuteState::RUN);
    int steps = 0;
    // 3000 steps are a minute of walking. The rows that never stop use up the whole limit.
    while (P().KAiThinkType() == AIThinkType::WALK_START_POS && steps < 3000) {
      Step();
      ++steps;
    }
    const Vector3 at = P().transform().position();
    EXPECT_EQ(at.y, c.offset.y);
    EXPECT_EQ(at.z, c.offset.z);
    if (c.stopAt < 0) {
      EXPECT_EQ(P().KAiThinkType(), AIThinkType::WALK_START_POS);
      EXPECT_NEAR(at.x, -5.0f, 0.01f);
      continue;
    }
    const float d = Vector3::Distance(at, {-5, 0, 0});
    EXPECT_EQ(P().KAiThinkType(), AIThinkType::IDLE);
    EXPECT_EQ(P().KNowRoleExcuteState(), RoleExcuteState::IDLE);
    EXPECT_LT(d, c.stopAt);
    // The slack scales with the stopping distance. At speed 4 and a place at 7.6 it is about 0.13,
    // so the runner must halt between roughly 7.47 and 7.6.
    EXPECT_GT(d, c.stopAt - 0.21f * P().m_speed * kStep * c.stopAt) << "stops within one step of its place";
  }
}

TEST_F(AiThinkTest, BoardingMovesTowardTheJumpPointAndTheCar) {
  engine::GameObject& car = s.engine.scene().CreateGameObject("JumpToCar");
  car.transform().SetPosition({-10, 1, 2});
  s.game->SetKEndJumpToCarPositionTra(car.transform());

  Think(AIThinkType::WALK_JUMP_POS, 0);
  Step(10);
  EXPECT_EQ(P().KNowRoleExcuteState(), RoleExcuteState::WALK);
  EXPECT_NEAR(P().transform().position().x, -10 * kStep * P().m_speed, 1e-4);
  EXPECT_EQ(P().KAiThinkType(), AIThinkType::WALK_JUMP_POS) << "the car-jump trigger ends it";

  Think(AIThinkType::JUMPTOCAR, 0);
  const Vector3 before = P().transform().position();
  Step();
  // The jump covers a fixed share of the remaining gap in each step, in all three axes. At speed 4
  // the share is 0.08, so from x = -0.8 the 9.2 units left in x shrink by about 0.74.
  const Vector3 expected = before + (Vector3(-10, 1, 2) - before) * (P().m_speed * kStep);
  EXPECT_NEAR(Vector3::Distance(P().transform().position(), expected), 0.0f, 1e-4);
  EXPECT_TRUE(P().m_kPlayerAnmator->GetCurrentAnimatorStateInfo(0).IsName("Jumping Up"));

  Think(AIThinkType::DANCE, 0);
  Step();
  EXPECT_EQ(P().KNowRoleExcuteState(), RoleExcuteState::DANCE);
}

TEST_F(AiThinkTest, AHaltedRunnerKeepsItsDecisionAndTimer) {
  Think(AIThinkType::RUN, 1.0f);
  P().SetKAiPlayerStopThinkStatue(true);
  // Uses engine ticks because Step calls AIThink directly and would bypass whatever holds a halted
  // runner back.
  for (int i = 0; i < 30; ++i) s.engine.Tick(kStep);
  EXPECT_EQ(P().KAiThinkType(), AIThinkType::RUN);
  EXPECT_FLOAT_EQ(P().NowAiActionTimeUserTime(), 1.0f);
  // This call releases the halt. Ten ticks then take 10 x 0.02 = 0.2 s off the untouched 1.0 s.
  P().SetTouchControlState(false);
  for (int i = 0; i < 10; ++i) s.engine.Tick(kStep);
  EXPECT_EQ(P().KAiThinkType(), AIThinkType::RUN);
  EXPECT_NEAR(P().NowAiActionTimeUserTime(), 0.8f, 1e-4) << "one decision step per physics step";
}

TEST_F(AiThinkTest, TheMainRunnerMakesNoDecisions) {
  Player& m = *main.player;
  m.SetKAiThinkType(AIThinkType::RUN);
  const Vector3 at = m.transform().position();
  // AIThink must return without effect for a ROLE runner, even one holding a state that would make
  // an AI run.
  PlayerTestPeer::AIThink(m);
  EXPECT_EQ(m.KAiThinkType(), AIThinkType::RUN);
  EXPECT_EQ(m.transform().position(), at);
}

// Rivals use the main runner's bodies and controller. Their quick run/stop flips at hide spots
// leave "Run To Stop" before its end event: the runner must still move on every run.
TEST_F(AiThinkTest, QuickRunStopFlipsWithTheShippedControllerNeverStallARival) {
  engine::Application::SetAssetsPath(LD_ASSETS_DIR);
  // Dropping the cache makes the load below read from the path just set, not from an asset loaded
  // earlier.
  engine::Resources::ClearCache();
  auto shipped = engine::Resources::LoadAsset<engine::AnimatorController>("Anim/Runner");
  ASSERT_TRUE(shipped);
  // Each body gets both the controller and the event relay, because the clip's start and end
  // events reach the runner only through the relay.
  for (engine::GameObject* body : ai.bodies) {
    body->GetComponent<engine::Animator>()->SetController(shipped);
    body->AddComponent<PlayerAnimationEvent>().m_kPlayer = ai.player;
  }
  Reseed(100);                    // every decision is to run
  P().m_fAiRunInverTime = 0.15f;  // shorter than the run-to-stop clip
  P().m_fAiThinkInverTime = 0.1f;
  Think(AIThinkType::IDLE, 0);

  int runs = 0;
  AIThinkType last = P().KAiThinkType();
  float x = P().transform().position().x;
  float lastSecond = x;
  for (int i = 0; i < 500; ++i) {  // ten seconds of frames of one physics step each
    s.engine.Tick(kStep);
    // Counts entries into RUN, not frames spent in it. Ten seconds of 0.27 s cycles allow about
    // 37, so 20 leaves ample room.
    if (P().KAiThinkType() == AIThinkType::RUN && last != AIThinkType::RUN) ++runs;
    last = P().KAiThinkType();
    // Marks the position with one second left. The total distance alone could hide a runner that
    // stalled late in the test.
    if (i == 449) lastSecond = P().transform().position().x;
  }
  const float travelled = x - P().transform().position().x;
  EXPECT_GE(runs, 20) << "it flips between running and standing";
  // 0.15 s of running in each 0.27 s cycle at 4 units per second: about 22 units.
  EXPECT_GT(travelled, 10.0f);
  EXPECT_GT(lastSecond - P().transform().position().x, 0.5f) << "still running at the end";
}

}  // namespace

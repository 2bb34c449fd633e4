/*
 * Drives a single runner through direct calls, with the frame time set by hand instead of ticking
 * the engine, and checks its position, leg kind, action state and halt flags afterwards. Each test
 * sets a route on the scene and then makes the runner, in that order, because MakeRunner runs Init
 * and Init copies the route. ChangeForward then picks and classifies the next point, and Move or
 * PlayAnimtion carries out one step for that leg. Later tests cover what Init, ResetData and the
 * halt calls change or leave alone, including how far they get when a reference is missing.
 * Private steps and fields are reached through PlayerTestPeer.
 */
#include <gtest/gtest.h>

#include "tests/support/expect_vector.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/game/runners/runner_scene.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
using test_support::ExpectNear;

// Compares whole rotations, not Euler numbers, so -180 and 180 count as the same yaw. Pitch or
// roll left on the body also shows up as error.
float YawError(const engine::Transform& body, float yaw) {
  return Quaternion::Angle(body.localRotation(), Quaternion::Euler(0, yaw, 0));
}

// The test framework builds a new fixture for each test, so every test starts with its own scene,
// an empty log and no runners.
class PlayerTest : public ::testing::Test {
 protected:
  // Must be called before a movement step, since nothing here ticks the engine. At the default
  // speed of 4, a frame time of 0.02 gives a step of 0.08.
  void SetDt(float dt) { s.engine.time().deltaTime = dt; }
  std::string StateName(const engine::Animator& a) const {
    return std::string(a.GetCurrentAnimatorStateInfo(0).name());
  }
  RunnerScene s;
};

TEST_F(PlayerTest, CornerClassification) {
  struct Case {
    const char* name;
    Vector3 next;  // route point 1, relative to the runner at the origin facing (-1, 0, 0)
    WalkForwardType kind;
    // The value ChangeForward should return: true just for the two jump kinds.
    bool jump;
    // Local yaw of the turning body after the corner. A climb down turns it right round, the other
    // kinds leave it at 0.
    float bodyYaw;
  };
  const Case cases[] = {
      {"5 ahead, level", {-5, 0, 0}, WalkForwardType::Ground, false, 0},
      {"5 ahead, 2 up (21.8 deg)", {-5, 2, 0}, WalkForwardType::JUMPUP, true, 0},
      {"5 ahead, 2 down", {-5, -2, 0}, WalkForwardType::JUMPDOWN, true, 0},
      {"5 ahead, 0.5 up (5.7 deg)", {-5, 0.5f, 0}, WalkForwardType::Ground, false, 0},
      {"5 ahead, 1.2 up (13.5 deg)", {-5, 1.2f, 0}, WalkForwardType::JUMPUP, true, 0},
      {"1 ahead, 5 up (78.7 deg)", {-1, 5, 0}, WalkForwardType::JUMPUP, true, 0},
      {"0.5 ahead, 5 down (84.3 deg)", {-0.5f, -5, 0}, WalkForwardType::Down, false, -180},
      {"straight up", {0, 5, 0}, WalkForwardType::Up, false, 0},
      {"beside, same height: a climb down", {0, 0, 5}, WalkForwardType::Down, false, -180},
      {"at the runner's own position", {0, 0, 0}, WalkForwardType::Ground, false, 0},
  };
  // One point is enough for the Init inside MakeRunner; each case then sets its own route.
  s.SetRoute({{0, 0, 0}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
  Player& p = *r.player;
  for (const Case& c : cases) {
    s.SetRoute({{0, 0, 0}, c.next});
    // SetRoute changes only the level, so Init has to run again to copy the new points. It also
    // puts the index back to 0, which is why every case expects index 1 after one corner.
    p.Init();
    p.m_kRorateBody->SetLocalEulerAngles({0, 90, 0});  // something the corner must overwrite
    r.animator().SetBool("run", true);
    EXPECT_EQ(p.ChangeForward(), c.jump) << c.name;
    EXPECT_EQ(p.m_kWalkForwardType, c.kind) << c.name;
    EXPECT_EQ(p.m_iForwardIndex, 1) << c.name;
    EXPECT_EQ(p.CurrentForwardPos(), c.next) << c.name;
    EXPECT_LT(YawError(*p.m_kRorateBody, c.bodyYaw), 0.01f) << c.name;
    EXPECT_FALSE(r.animator().GetBool("run")) << c.name << ": the parameters are cleared";
  }
}

// The index and the current point part ways at the end of the route. With two points the last
// valid index is 1, yet further corners count on to 2, 3 and 4 while the point stays (-5, 2, 0).
// Code that uses m_iForwardIndex to read the route must therefore clamp it.
TEST_F(PlayerTest, CornerPastTheLastPointKeepsTheLastPoint) {
  s.SetRoute({{0, 0, 0}, {-5, 2, 0}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
  Player& p = *r.player;
  EXPECT_TRUE(p.ChangeForward());
  for (int corner = 2; corner <= 4; ++corner) {
    // The runner has not moved, so the slope is still 21.8 degrees and the answer is still a jump.
    EXPECT_TRUE(p.ChangeForward()) << "the same point is classified again";
    EXPECT_EQ(p.m_iForwardIndex, corner);
    EXPECT_EQ(p.CurrentForwardPos(), Vector3(-5, 2, 0));
  }
}

TEST_F(PlayerTest, EmptyRouteIsAFaultNotACrash) {
  s.SetRoute({});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
  Player& p = *r.player;
  // The message comes from the Init inside MakeRunner. The scene clears the log only when it is
  // built, so it is still there to read.
  EXPECT_TRUE(engine::Debug::Sink().Contains("without route points"));
  EXPECT_EQ(p.CurrentForwardPos(), Vector3::zero());
  EXPECT_TRUE(p.RoutePoints().empty());
  EXPECT_FALSE(p.ChangeForward());  // the runner stands on (0, 0, 0): a flat leg
  EXPECT_EQ(p.m_kWalkForwardType, WalkForwardType::Ground);
  ASSERT_TRUE(p.m_ktouchControl) << "Init went on to the touch control";
  // With no points to search, MatchForward hands back the current point.
  EXPECT_EQ(p.CurrentForwardPos(), p.MatchForward());
}

// Flat and vertical legs move along a fixed axis by speed times frame time, 4 x 0.02 = 0.08,
// without heading for the target. Jump legs do not move in this step: Move only enters JUMP and
// stores the offset that the jump will cover.
TEST_F(PlayerTest, OneMovementStepPerLegKind) {
  struct Case {
    WalkForwardType kind;
    Vector3 delta;
    RoleExcuteState after;
  };
  const Case cases[] = {
      {WalkForwardType::Ground, {-0.08f, 0, 0}, RoleExcuteState::WALK},
      {WalkForwardType::Up, {0, 0.08f, 0}, RoleExcuteState::WALK},
      {WalkForwardType::Down, {0, -0.08f, 0}, RoleExcuteState::WALK},
      {WalkForwardType::JUMPUP, {0, 0, 0}, RoleExcuteState::JUMP},
      {WalkForwardType::JUMPDOWN, {0, 0, 0}, RoleExcuteState::JUMP},
  };
  s.SetRoute({{0, 0, 0}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE, {}, 4.0f);
  Player& p = *r.player;
  SetDt(0.02f);
  const Vector3 start{10, 3, 2};
  const Vector3 target{7, 5, -4};  // off in x, y and z: flat legs ignore it
  for (const Case& c : cases) {
    p.transform().SetPosition(start);
    // Written directly, so that no corner is classified and the leg kind set below stands.
    PlayerTestPeer::SetCurrentForwardPos(p, target);
    // A jump case leaves the runner in JUMP, so each case has to start again from WALK.
    p.ResetAnimatorState(RoleExcuteState::WALK);
    p.m_kWalkForwardType = c.kind;
    p.Move();
    const std::string name = ToString(c.kind);
    ExpectNear(p.transform().position() - start, c.delta, name);
    EXPECT_EQ(p.KNowRoleExcuteState(), c.after) << name;
    // The stored offset is (7, 5, -4) - (10, 3, 2) = (-3, 2, -6).
    if (c.after == RoleExcuteState::JUMP) ExpectNear(p.NowForward(), target - start, name + ": offset to the target");
  }
  // While a run-to-stop animation plays the step is skipped.
  p.transform().SetPosition(start);
  p.m_kWalkForwardType = WalkForwardType::Ground;
  p.m_kPlayerAnmator->Play("Run To Stop");
  // The animation is playing and the flag is set, as in a real stop. The position check below is
  // exact because no movement at all may be added.
  p.SetBMoveToStopState(true);
  p.Move();
  EXPECT_EQ(p.transform().position(), start);
}

// The parameters are cleared on the change into JUMP, not on each jump step. Clearing them every
// frame would wipe what the jump animation sets while the runner is in the air.
TEST_F(PlayerTest, JumpStepClearsParametersOnlyWhenEnteringJump) {
  s.SetRoute({{0, 0, 0}, {-5, 2, 0}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
  Player& p = *r.player;
  // The point is 5 ahead and 2 up, so this makes the leg a JUMPUP.
  p.ChangeForward();
  p.ResetAnimatorState(RoleExcuteState::WALK);
  SetDt(0.02f);
  r.animator().SetBool("run", true);
  p.Move();
  EXPECT_EQ(p.KNowRoleExcuteState(), RoleExcuteState::JUMP);
  EXPECT_FALSE(r.animator().GetBool("run"));
  // Set again so that a second clearing would be noticed.
  r.animator().SetBool("run", true);
  p.Move();
  EXPECT_TRUE(r.animator().GetBool("run")) << "already in JUMP: nothing is cleared";
}

// With the forward flag off, the runner's rotation follows the target but its movement does not.
// The turn starts within one frame; the test asks only that it is more than 0.01 degrees, not how
// large it is.
TEST_F(PlayerTest, FlatStepWithoutForwardFlagTurnsTowardTheTarget) {
  s.SetRoute({{0, 0, 0}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
  Player& p = *r.player;
  SetDt(0.02f);
  const Quaternion before = p.transform().rotation();
  // With y taken from the runner, the direction to the target is (0, 0, 5), which is 90 degrees
  // from the facing (-1, 0, 0).
  PlayerTestPeer::MoveToPos(p, {0, 7, 5}, false, WalkForwardType::Ground);
  EXPECT_NEAR(p.AccumulateAngle(), 90.0f, 1e-3f) << "the target's y is replaced by the runner's";
  EXPECT_GT(Quaternion::Angle(before, p.transform().rotation()), 0.01f);
  ExpectNear(p.transform().position(), {-0.08f, 0, 0}, "still moves along (-1, 0, 0)");
}

// Each jump frame covers the fraction speed x frame time of what is left, so the runner gets
// closer but does not arrive. From (-4, 2, 1) the offset goes to (-2, 1, 0.5), (-1, 0.5, 0.25),
// (-0.5, 0.25, 0.125) and (-0.25, 0.125, 0.0625). PlayAnimtion does not end the jump by itself in
// these frames; the state is still JUMP afterwards.
TEST_F(PlayerTest, JumpApproachHalvesTheOffsetAndNeverLands) {
  s.SetRoute({{0, 0, 0}, {-4, 2, 1}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE, {}, 25.0f);
  Player& p = *r.player;
  ASSERT_TRUE(p.ChangeForward());
  // PlayAnimtion acts on the current state, and ChangeForward alone is not relied on to enter
  // JUMP.
  p.ResetAnimatorState(RoleExcuteState::JUMP);
  SetDt(0.02f);  // speed x frame time = 0.5
  Vector3 offset{-4, 2, 1};
  for (int frame = 1; frame <= 4; ++frame) {
    // Despite its name, this call also moves the runner.
    p.PlayAnimtion();
    offset = offset * 0.5f;
    ExpectNear(p.CurrentForwardPos() - p.transform().position(), offset, "frame " + std::to_string(frame));
    EXPECT_TRUE(r.animator().GetBool("jumpUp"));
  }
  EXPECT_EQ(p.KNowRoleExcuteState(), RoleExcuteState::JUMP);
}

// MatchForward returns the following point once the runner is near enough to the current one,
// otherwise the current one. On flat legs the limit lies between 1 and 2 units, with height
// ignored. The current point is found on the route by its value, not by the index: the index stays
// 0 throughout, yet p1 leads to p2 and p2 to p3.
TEST_F(PlayerTest, MatchForward) {
  // A flat leg, a drop of 5 and another flat leg, so one route serves all the leg kinds in the
  // table. On the down row the runner is 15 above p2 and already gets p3; on the up row it is 5
  // below p2 and keeps it.
  const Vector3 p0{0, 0, 0}, p1{-5, 0, 0}, p2{-5, -5, 0}, p3{-10, -5, 0};
  struct Case {
    const char* name;
    WalkForwardType kind;
    Vector3 runner;
    Vector3 current;
    Vector3 expected;
  };
  const Case cases[] = {
      {"flat, 1 away", WalkForwardType::Ground, {-4, 0, 0}, p1, p2},
      {"flat, 2 away", WalkForwardType::Ground, {-3, 0, 0}, p1, p1},
      {"flat measures horizontally", WalkForwardType::Ground, {-5, 8, 0.5f}, p1, p2},
      {"down leg, far above the point", WalkForwardType::Down, {-5, 10, 0}, p2, p3},
      {"up leg, point 5 above", WalkForwardType::Up, {-5, -10, 0}, p2, p2},
      {"the last point stays", WalkForwardType::Ground, p3, p3, p3},
      {"a point not on the route stays", WalkForwardType::Ground, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
  };
  s.SetRoute({p0, p1, p2, p3});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
  Player& p = *r.player;
  for (const Case& c : cases) {
    p.transform().SetPosition(c.runner);
    p.m_kWalkForwardType = c.kind;
    PlayerTestPeer::SetCurrentForwardPos(p, c.current);
    EXPECT_EQ(p.MatchForward(), c.expected) << c.name;
    EXPECT_EQ(p.m_iForwardIndex, 0) << c.name << ": the index is not touched";
  }
}

TEST_F(PlayerTest, InitOfMainAndAiRunners) {
  // The first point is not the origin, so the main runner's current point can be told from the
  // zero vector of an AI runner.
  s.SetRoute({{-1, 0, 0}, {-6, 0, 0}});
  RunnerScene::Runner main = s.MakeRunner(PlayerType::ROLE, {3, 0, 0});
  RunnerScene::Runner ai = s.MakeRunner(PlayerType::AI, {3, 0, 2});
  for (Player* p : {main.player, ai.player}) {
    EXPECT_EQ(p->KNowRoleExcuteState(), RoleExcuteState::IDLE);
    EXPECT_EQ(p->m_iHideBoxCount, -1);
    EXPECT_EQ(p->RoutePoints(), (std::vector<Vector3>{{-1, 0, 0}, {-6, 0, 0}}));
    // The born position is stored in local space; ResetData puts the runner back there.
    EXPECT_EQ(p->m_vBornPosition, p->transform().localPosition());
    ASSERT_TRUE(p->m_kCatchEffect) << "taken from the child Cage";
    // MakeRunner creates Cage active, so it was Init that switched it off.
    EXPECT_FALSE(p->m_kCatchEffect->gameObject().activeSelf());
    EXPECT_TRUE(p->m_OverLapColler->activeSelf());
    EXPECT_TRUE(p->m_kPlayerCotroller->enabled());
    EXPECT_EQ(p->m_kMainPlayerEmotion->m_Player, engine::Ref<Player>(p));
  }
  EXPECT_EQ(main.player->CurrentForwardPos(), Vector3(-1, 0, 0));
  // NULL is an enumerator here, so the standard macro of that name must not be defined where this
  // line is compiled.
  EXPECT_EQ(main.touch->m_kTouchState, TouchControl::TouchState::NULL);
  EXPECT_FALSE(main.touch->StopControlTouch());

  EXPECT_EQ(ai.player->CurrentForwardPos(), Vector3::zero()) << "an AI runner gets no route point at Init";
  EXPECT_FALSE(ai.player->m_sRoleName.empty());
  const AIThinkType think = ai.player->KAiThinkType();
  // Either choice passes; the test only fixes that Init has given the AI runner one of the two.
  EXPECT_TRUE(think == AIThinkType::IDLE || think == AIThinkType::WALK);
  // The draw list: ten numbers from 50 to 99, then thirty from 0 to 49, made once.
  const std::vector<int> seeds = ai.player->Seeds();
  ASSERT_EQ(seeds.size(), 40u);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    if (i < 10) EXPECT_TRUE(seeds[i] >= 50 && seeds[i] <= 99) << i;
    else EXPECT_TRUE(seeds[i] >= 0 && seeds[i] <= 49) << i;
  }
  // Init fills the list only when it is empty. Running it again must not reshuffle or lengthen it.
  ai.player->Init();
  EXPECT_EQ(ai.player->Seeds(), seeds);
}

// With several entries the draw leaves out the last one, so {1, 2, 3} yields only 1 or 2. A single
// entry is still drawn, and an empty list gives 0 instead of reading out of range.
TEST_F(PlayerTest, DrawingFromTheList) {
  s.SetRoute({{0, 0, 0}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
  Player& p = *r.player;
  // A reference to the runner's own list, so the assignments below change what GetSeed reads.
  std::vector<int>& seeds = PlayerTestPeer::Seeds(p);
  seeds.clear();
  EXPECT_EQ(PlayerTestPeer::GetSeed(p), 0) << "an empty list draws 0";
  seeds = {42};
  EXPECT_EQ(PlayerTestPeer::GetSeed(p), 42);
  seeds = {1, 2, 3};
  bool sawFirst = false, sawSecond = false;
  // If both values are equally likely, 200 draws miss one of them with a chance far too small to
  // matter.
  for (int i = 0; i < 200; ++i) {
    const int v = PlayerTestPeer::GetSeed(p);
    EXPECT_NE(v, 3) << "the last entry is never drawn";
    sawFirst |= v == 1;
    sawSecond |= v == 2;
  }
  EXPECT_TRUE(sawFirst && sawSecond);
}

// ResetData brings back the position, the leg kind, IDLE and touch control, but it is not a full
// Init: the current route point, the view-ray target and the character controller stay as the
// catch left them.
TEST_F(PlayerTest, ResetDataAfterACatch) {
  s.SetRoute({{0, 0, 0}, {-5, 0, 0}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE, {2, 0, 0});
  Player& p = *r.player;
  // What a catch leaves behind.
  p.IsCatchStatue = true;
  p.m_kMainPlayerStopTouch = true;
  r.touch->SetGameState(true);
  p.m_kCatchEffect->gameObject().SetActive(true);
  p.m_OverLapColler->SetActive(false);
  p.m_kPlayerCotroller->SetEnabled(false);
  // Moves the index to 1 and the current point to (-5, 0, 0). After the reset the index is 0 but
  // the point is kept, so the two disagree until something sets the point again.
  p.ChangeForward();
  // Has to follow ChangeForward, which would overwrite the kind.
  p.m_kWalkForwardType = WalkForwardType::Up;
  p.transform().SetPosition({-3, 4, 0});
  p.ResetAnimatorState(RoleExcuteState::WALK);

  p.ResetData();
  EXPECT_EQ(p.transform().localPosition(), Vector3(2, 0, 0));
  EXPECT_FALSE(p.IsCatchStatue);
  EXPECT_FALSE(p.m_kCatchEffect->gameObject().activeSelf());
  EXPECT_EQ(p.m_iForwardIndex, 0);
  EXPECT_EQ(p.CurrentForwardPos(), Vector3(-5, 0, 0)) << "the current point is kept";
  EXPECT_EQ(p.m_kWalkForwardType, WalkForwardType::Ground);
  EXPECT_EQ(p.KNowRoleExcuteState(), RoleExcuteState::IDLE);
  EXPECT_EQ(StateName(r.animator()), "Idle");
  EXPECT_FALSE(p.m_kMainPlayerStopTouch);
  EXPECT_FALSE(r.touch->StopControlTouch());
  EXPECT_FALSE(p.m_OverLapColler->activeSelf()) << "only Init restores the view-ray target";
  EXPECT_FALSE(p.m_kPlayerCotroller->enabled());
}

// A template fault stops the operation that meets it: the steps after it do not run.
TEST_F(PlayerTest, InitStopsAtAMissingCage) {
  s.SetRoute({{0, 0, 0}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
  Player& p = *r.player;
  p.m_kCatchEffect->gameObject().SetName("NotACage");
  // This reference and the touch control are cleared, and the controller is disabled, so that
  // values from the first Init cannot pass for work done by the second.
  p.m_kCatchEffect = nullptr;
  p.m_ktouchControl = nullptr;
  p.m_kPlayerCotroller->SetEnabled(false);
  s.SetRoute({{-1, 0, 0}, {-2, 0, 0}});
  // Drops earlier messages, so the one looked for below can only come from the next Init.
  engine::Debug::Sink().Clear();
  // The fault is logged and Init returns normally. A missing reference in ResetData, by contrast,
  // throws to the caller.
  p.Init();
  EXPECT_TRUE(engine::Debug::Sink().Contains("no child 'Cage'"));
  EXPECT_TRUE(p.m_kPlayerCotroller->enabled()) << "the steps before the fault ran";
  EXPECT_EQ(p.RoutePoints(), (std::vector<Vector3>{{0, 0, 0}})) << "the new route is not copied";
  EXPECT_FALSE(p.m_ktouchControl) << "nor is the touch control taken";
}

// ResetData is not all or nothing. When it throws, the catch flag is already cleared but touch is
// still halted, so a caller that catches the exception holds a half-reset runner.
TEST_F(PlayerTest, ResetDataStopsAtAMissingReference) {
  struct Case {
    const char* name;
    std::function<void(Player&)> breakIt;
  };
  const Case cases[] = {
      {"no capture effect", [](Player& p) { p.m_kCatchEffect = nullptr; }},
      {"no animation controller", [](Player& p) { p.m_kPlayerAnmator = nullptr; }},
  };
  s.SetRoute({{0, 0, 0}});
  for (const Case& c : cases) {
    // Each case breaks its runner, so the next one needs a new one.
    RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
    Player& p = *r.player;
    // Halted first, so that the release at the end of ResetData would be visible if it ran.
    p.SetTouchControlState(true);
    p.IsCatchStatue = true;
    c.breakIt(p);
    EXPECT_THROW(p.ResetData(), engine::MissingReference) << c.name;
    EXPECT_FALSE(p.IsCatchStatue) << c.name << ": the steps before it ran";
    EXPECT_TRUE(p.m_kMainPlayerStopTouch) << c.name << ": the release at the end did not";
  }
}

// One call halts both kinds of runner, through different flags: the main runner's touch is
// stopped, an AI runner's thinking is stopped. Either way the runner drops to IDLE and its
// animator parameters are cleared. SetVectorGameState also stops touch and clears the touch state,
// but keeps the action.
TEST_F(PlayerTest, HaltAndRelease) {
  s.SetRoute({{0, 0, 0}});
  RunnerScene::Runner main = s.MakeRunner(PlayerType::ROLE);
  RunnerScene::Runner ai = s.MakeRunner(PlayerType::AI);
  for (const RunnerScene::Runner* r : {&main, &ai}) {
    Player& p = *r->player;
    p.ResetAnimatorState(RoleExcuteState::WALK);
    r->animator().SetBool("run", true);
    p.SetTouchControlState(true);
    EXPECT_EQ(p.KNowRoleExcuteState(), RoleExcuteState::IDLE);
    EXPECT_FALSE(r->animator().GetBool("run"));
    // Only a ROLE runner is given a TouchControl, so this tells the two kinds apart.
    if (r->touch) {
      EXPECT_TRUE(p.m_kMainPlayerStopTouch);
      EXPECT_TRUE(r->touch->StopControlTouch());
      EXPECT_FALSE(p.KAiPlayerStopThinkStatue());
    } else {
      EXPECT_TRUE(p.KAiPlayerStopThinkStatue());
      EXPECT_FALSE(p.m_kMainPlayerStopTouch);
    }
    p.SetTouchControlState(false);
    EXPECT_FALSE(p.m_kMainPlayerStopTouch || p.KAiPlayerStopThinkStatue());
  }
  // Set to something other than NULL so that the clearing can be seen.
  main.touch->m_kTouchState = TouchControl::TouchState::REAPTING;
  main.player->ResetAnimatorState(RoleExcuteState::WALK);
  main.player->SetVectorGameState();
  EXPECT_TRUE(main.player->m_kMainPlayerStopTouch);
  EXPECT_TRUE(main.touch->StopControlTouch());
  EXPECT_EQ(main.touch->m_kTouchState, TouchControl::TouchState::NULL);
  EXPECT_EQ(main.player->KNowRoleExcuteState(), RoleExcuteState::WALK) << "the finish leaves the state alone";
}

}  // namespace

// The two counts are added and checked against 10000 before anything is allocated. Exactly 10000 +
// 0 is accepted, 3 + 4 gives 7 entries, and 1000000000 + 10 is refused in either order. A refused
// request leaves the list empty instead of cutting it down to the limit.
TEST_F(PlayerTest, AnAbsurdDrawListCountIsATemplateFaultNotAnAllocation) {
  s.SetRoute({{0, 0, 0}, {-5, 0, 0}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::AI);
  Player& p = *r.player;
  struct Case {
    int high, low;
    std::size_t seeds;
  } cases[] = {{1000000000, 10, 0}, {10, 1000000000, 0}, {10000, 0, 10000}, {3, 4, 7}};
  for (const Case& c : cases) {
    // Without this the list from the previous Init would be kept and the new counts ignored.
    PlayerTestPeer::Seeds(p).clear();
    p.m_iSeedMaxRangeCount = c.high;
    p.m_iSeedMinRangeCount = c.low;
    p.Init();
    EXPECT_EQ(p.Seeds().size(), c.seeds) << c.high << " + " << c.low;
  }
  EXPECT_GE(engine::Debug::Sink().Count("draw-list entries (at most 10000)"), 1u);
}

/*
 * Drives patrol guards through their states in small scenes and checks where each ends up, from
 * standing and walking to catching, alerts and the look-around. Tests place a guard with
 * GuardScene, set its state, targets or timers by hand, run frames and read the result, reaching
 * non-public parts through PoliceAITestPeer. Catches can start in two places, the guard's sectors
 * or its arrival at a check point, so several setups keep one of them quiet to test the other. A
 * sector needs one frame to start before it sees anybody, so tests that set up states by hand
 * often run that frame first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "game/flow/ArtLevelClone.h"
#include "tests/game/guards/guard_scene.h"
#include "tests/support/expect_vector.h"

using engine::Vector3;
using State = AIBase::OutpostAIState;
using Peer = PoliceAITestPeer;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// In degrees. The turn test compares yaws through DeltaAngle, because the same heading can be
// written as two numbers 360 apart.
float Yaw(const PoliceAI& p) { return p.transform().eulerAngles().y; }

// Heading 0 points along +z and 90 along +x, so the sine goes to x and the cosine to z. Ahead(90,
// 5) is about (5, 0, 0).
Vector3 Ahead(float headingDeg, float distance) {
  const float a = headingDeg * engine::Mathf::Deg2Rad;
  return {std::sin(a) * distance, 0, std::cos(a) * distance};
}

TEST(PoliceAITest, InitSetsItsSightAndAddsTwentySeedsEachTime) {
  GuardScene g;
  PoliceAI& p = g.Police({0, 0, 0}, 0);
  EXPECT_EQ(p.KOutpostAIState(), State::NULL);
  EXPECT_EQ(p.m_kOutpostType, AIBase::OutpostType::POLICE);
  EXPECT_EQ(p.KPoliceCheckType(), PoliceCheckType::NORMAL);
  EXPECT_EQ(p.m_kSectorView->viewAngle, 60);
  EXPECT_EQ(p.m_kSectorView->viewRadius, 10);
  EXPECT_FALSE(p.m_kViewFlagObj->activeSelf());
  EXPECT_EQ(p.m_kAIStateLifeTime, 1.0f);
  ASSERT_EQ(p.Seeds().size(), 20u);
  // Ten from [50, 100), then ten from [0, 50).
  for (std::size_t i = 0; i < 20; ++i) {
    if (i < 10) EXPECT_GE(p.Seeds()[i], 50) << i;
    else EXPECT_LT(p.Seeds()[i], 50) << i;
  }
  // A second Init appends twenty more seeds rather than replacing the first ones, and it leaves
  // the sector showing the normal material.
  p.Init();
  EXPECT_EQ(p.Seeds().size(), 40u);
  EXPECT_EQ(p.m_kSectorView->m_kNowMeshRender->sharedMaterial(), g.normal);
}

// Covers the three sizes that matter to a random index: an empty list gives the zero vector or
// seed 0, a single entry is returned as it is, and longer lists leave out their last entry.
TEST(PoliceAITest, PointsAndSeedsNeverIndexOutsideTheirLists) {
  GuardScene g;
  PoliceAI& p = g.Police({0, 0, 0}, 0);
  p.m_kCheckPosList.clear();
  p.m_kNormalPoslist.clear();
  p.m_kSpecialPosList.clear();
  EXPECT_EQ(Peer::GetCheckPoint(p), Vector3::zero());
  EXPECT_EQ(Peer::GetNormalPoint(p), Vector3::zero());
  EXPECT_EQ(Peer::GetSpecialPoint(p), Vector3::zero());
  Peer::Seeds(p).clear();
  EXPECT_EQ(Peer::GetSeed(p), 0);

  p.m_kCheckPosList = {{1, 0, 0}};
  EXPECT_EQ(Peer::GetCheckPoint(p), Vector3(1, 0, 0));
  // With two or more the last check point is never drawn; the others all are.
  p.m_kCheckPosList = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  bool drawn[3] = {};
  // The x of each point is its index plus one, so x - 1 marks which entry came up. Over 300 draws,
  // missing one of the two eligible points by chance is practically impossible.
  for (int i = 0; i < 300; ++i) drawn[static_cast<int>(Peer::GetCheckPoint(p).x) - 1] = true;
  EXPECT_TRUE(drawn[0] && drawn[1]);
  EXPECT_FALSE(drawn[2]);
  // Seeds follow the same rule as check points: 99 is last in the list and must not come up.
  Peer::Seeds(p) = {7, 8, 99};
  for (int i = 0; i < 100; ++i) EXPECT_NE(Peer::GetSeed(p), 99);
}

// One row: a guard set up in some state, then frames, then the state it must be in.
struct Row {
  const char* name;
  // Runs after the frame that starts the sectors and before the counted ones, so what it sets is
  // what the first counted frame sees.
  std::function<void(GuardScene&, PoliceAI&)> setup;
  int frames;
  State next;
  // May be null when the final state is all the row has to prove.
  std::function<void(GuardScene&, PoliceAI&)> check;
};

// The rows share no state: each builds its own scene with one guard at the origin facing +z. A
// runner placed at (0, 0, 5) is therefore straight ahead and in view.
TEST(PoliceAITest, StateTable) {
  const Row rows[] = {
      {"the stand timer counts down before the next walk",
       [](GuardScene&, PoliceAI& p) {
         p.SetKOutpostAIState(State::STAND);
         // Written after the state, so that the row's own value is what the frames count down,
         // whatever setting the state does to the timer.
         Peer::StandTimer(p) = 0.1f;
       },
       5, State::STAND, [](GuardScene&, PoliceAI& p) { EXPECT_NEAR(Peer::StandTimer(p), 0.1f - 5 * kDt, 1e-5f); }},
      {"the stand timer running out chooses a walk that turns first",
       [](GuardScene&, PoliceAI& p) {
         // The two candidates lie 45 degrees to the right and to the left of the guard, so
         // whichever kind of point is chosen, the walk has to begin with a turn.
         p.m_kNormalPoslist = {{5, 0, 5}};
         p.m_kCheckPosList = {{-5, 0, 5}};
         p.SetKOutpostAIState(State::STAND);
         Peer::StandTimer(p) = 0.01f;
       },
       1, State::WALK,
       [](GuardScene&, PoliceAI& p) {
         EXPECT_TRUE(p.m_rorate);
         EXPECT_NE(p.m_kTrrigeStuckType, AIBase::TrrigeStuckType::NULL);
       }},
      {"a walk that must turn first turns, then walks",
       [](GuardScene&, PoliceAI& p) {
         // END makes the walk head for the current normal point and AWAKE for the current check
         // point. Rows that set a walk by hand must set the type and the matching point together.
         p.m_kTrrigeStuckType = AIBase::TrrigeStuckType::END;
         p.m_kCurrentNormalPoint = {5, 0, 0};
         // Two frames are needed: the first sends WALK to RORATE, the second starts the turn and
         // leaves the guard in RORATE_WAIT.
         p.m_rorate = true;
         p.SetKOutpostAIState(State::WALK);
       },
       2, State::RORATE_WAIT, [](GuardScene&, PoliceAI& p) { EXPECT_TRUE(p.IsTurning()); }},
      {"a walk to a normal point ends standing and does not look",
       [](GuardScene& g, PoliceAI& p) {
         g.Runner(PlayerType::AI, {0, 0, 5});
         p.m_fCatchRestUseTime = 5;  // resting: the sectors' own catch steps do not run
         p.m_kTrrigeStuckType = AIBase::TrrigeStuckType::END;
         // Close enough to be reached within the single frame. The runner is in view, so an empty
         // KCatchPlayer shows that arriving at a normal point makes no check.
         p.m_kCurrentNormalPoint = {0, 0, 0.2f};
         p.SetKOutpostAIState(State::WALK);
       },
       1, State::STAND,
       [](GuardScene&, PoliceAI& p) {
         EXPECT_FALSE(p.KCatchPlayer());
         EXPECT_EQ(Peer::StandTimer(p), 1.0f);
       }},
      {"arriving at a check point with a runner in view catches, even while resting",
       [](GuardScene& g, PoliceAI& p) {
         g.Runner(PlayerType::AI, {0, 0, 5});
         // The rest time silences the sectors, so the catch in this row can come only from the
         // arrival check, which does not wait for the rest to end.
         p.m_fCatchRestUseTime = 5;
         p.m_kTrrigeStuckType = AIBase::TrrigeStuckType::AWAKE;
         p.m_kCurrentCheckPoint = {0, 0, 0.2f};
         p.SetKOutpostAIState(State::WALK);
       },
       1, State::CATCH, [](GuardScene&, PoliceAI& p) { EXPECT_TRUE(p.KCatchPlayer()); }},
      {"arriving at a check point with nobody in view stands",
       [](GuardScene&, PoliceAI& p) {
         p.m_kTrrigeStuckType = AIBase::TrrigeStuckType::AWAKE;
         p.m_kCurrentCheckPoint = {0, 0, 0.2f};
         p.SetKOutpostAIState(State::WALK);
       },
       1, State::STAND,
       [](GuardScene&, PoliceAI& p) { EXPECT_EQ(p.m_kTrrigeStuckType, AIBase::TrrigeStuckType::END); }},
      {"a walk moves at the patrol speed and faces its target",
       [](GuardScene&, PoliceAI& p) {
         p.m_kTrrigeStuckType = AIBase::TrrigeStuckType::END;
         // Six frames at 10 units per second cover 6 / 60 * 10 = 1 unit, far short of the target,
         // so the guard is still walking. The target lies along +x, hence the yaw of 90.
         p.m_kCurrentNormalPoint = {10, 0, 0};
         p.SetKOutpostAIState(State::WALK);
       },
       6, State::WALK,
       [](GuardScene&, PoliceAI& p) {
         test_support::ExpectNear(p.transform().position(), {6 * kDt * 10, 0, 0}, 1e-3f);
         EXPECT_NEAR(Yaw(p), 90, 1e-2f);
         EXPECT_EQ(p.m_kNowRoleExcuteState, RoleExcuteState::WALK);
       }},
      {"a CATCH without a runner waits", [](GuardScene&, PoliceAI& p) { p.SetKOutpostAIState(State::CATCH); }, 3,
       State::CATCH, nullptr},
      {"CATCH_WAIT returns to STAND once its timer is below zero",
       [](GuardScene&, PoliceAI& p) {
         p.SetKOutpostAIState(State::CATCH_WAIT);
         // At 1/60 s a frame, 0.02 falls to about 0.003 after one frame and below zero after the
         // second. The third leaves room for the change of state.
         Peer::StandTimer(p) = 0.02f;
       },
       3, State::STAND, nullptr},
      {"in NULL it never moves, yet its sectors catch",
       [](GuardScene& g, PoliceAI&) { g.Runner(PlayerType::AI, {0, 0, 5}); }, 1, State::CATCH,
       [](GuardScene&, PoliceAI& p) {
         EXPECT_EQ(p.transform().position(), Vector3::zero());
         EXPECT_EQ(p.KPoliceCheckType(), PoliceCheckType::NORMAL);
       }},
      {"the start screen stands it still, timers included",
       [](GuardScene& g, PoliceAI& p) {
         // The timer has less than one frame left and would run out at once if it were counted.
         // Its exact equality after five frames shows that it is not touched.
         g.s.ui->startUI->SetActive(true);
         p.SetKOutpostAIState(State::STAND);
         Peer::StandTimer(p) = 0.01f;
       },
       5, State::STAND, [](GuardScene&, PoliceAI& p) { EXPECT_EQ(Peer::StandTimer(p), 0.01f); }},
      {"a stopped guard idles and neither moves nor catches",
       [](GuardScene& g, PoliceAI& p) {
         g.Runner(PlayerType::AI, {0, 0, 5});
         // Both temptations are present, a runner in view and a walk under way. The state stays
         // WALK while the guard shows the idle pose, so clearing the flag can let the walk go on.
         p.m_bStopThinking = true;
         p.m_kTrrigeStuckType = AIBase::TrrigeStuckType::END;
         p.m_kCurrentNormalPoint = {10, 0, 0};
         p.SetKOutpostAIState(State::WALK);
       },
       5, State::WALK,
       [](GuardScene&, PoliceAI& p) {
         EXPECT_EQ(p.transform().position(), Vector3::zero());
         EXPECT_EQ(p.m_kNowRoleExcuteState, RoleExcuteState::IDLE);
         EXPECT_FALSE(p.KCatchPlayer());
       }},
      {"an alert at the alert point looks around at once: 1.0 s standing, 4.0 s sweeping",
       [](GuardScene&, PoliceAI& p) {
         // At 0.3 units the guard counts as having arrived, so the look-around begins in the first
         // frame with the longer standing time of 1.0 s.
         p.m_kSpecialPosList = {{0, 0, 0.3f}};
         p.SetTrrigeStuckTypeEnter();
       },
       1, State::SPECIAL_CHECK,
       [](GuardScene&, PoliceAI& p) {
         EXPECT_NEAR(Peer::FirstStand(p), 1.0f, 1e-6f);
         EXPECT_NEAR(Peer::SecondSweep(p), 4.0f, 1e-6f);
         EXPECT_TRUE(p.m_kViewFlagObj->activeSelf());
         EXPECT_EQ(p.KPoliceCheckType(), PoliceCheckType::SPECIAL);
       }},
      {"an alert from afar walks there and keeps the fresh 0.5 s and 4.0 s",
       [](GuardScene&, PoliceAI& p) {
         // The walk ends half a unit short of the point, hence 1.5 units out of 2. That takes
         // about 90 of the 100 frames, and the rest come off the 0.5 s of standing, leaving it
         // between zero and its full value. The sweep has not begun, so its 4.0 s are whole.
         p.m_kSpecialPosList = {{0, 0, 2}};
         p.SetTrrigeStuckTypeEnter();
       },
       100, State::SPECIAL_CHECK,  // 1.5 units at 1 unit/s, then a few frames of standing
       [](GuardScene&, PoliceAI& p) {
         EXPECT_LE(Peer::FirstStand(p), 0.5f);
         EXPECT_GT(Peer::FirstStand(p), 0.0f);
         EXPECT_NEAR(Peer::SecondSweep(p), 4.0f, 1e-6f);
       }},
      {"an alert between a catch and its arrest leaves the arrest to go on",
       [](GuardScene& g, PoliceAI& p) {
         g.Runner(PlayerType::AI, {0, 0, 5});
         g.Frames(1, kDt);  // the sector sees it: CATCH
         ASSERT_EQ(p.KOutpostAIState(), State::CATCH);
         // The alert arrives when the runner is already recorded but not yet arrested. If it took
         // over the state here, the arrest in the next frame would be lost, so the check type must
         // stay NORMAL.
         p.m_kSpecialPosList = {{0, 0, 0.3f}};
         p.SetTrrigeStuckTypeEnter();
       },
       1, State::CATCH_WAIT,
       [](GuardScene&, PoliceAI& p) {
         EXPECT_EQ(p.KPoliceCheckType(), PoliceCheckType::NORMAL);
         ASSERT_TRUE(p.KCatchPlayer());
         EXPECT_TRUE(p.KCatchPlayer()->KAiPlayerStopThinkStatue()) << "the arrest halted the runner";
       }},
      {"the look-around sweeps, then patrol takes over",
       [](GuardScene&, PoliceAI& p) {
         // Ninety frames are 1.5 s, which is past the 1.0 s of standing and well inside the 4.0 s
         // sweep.
         p.m_kSpecialPosList = {{0, 0, 0.3f}};
         p.SetTrrigeStuckTypeEnter();
       },
       90, State::SPECIAL_CHECK, [](GuardScene&, PoliceAI& p) { EXPECT_TRUE(p.IsSweeping()); }},
      {"a job guard disappears after its look-around",
       [](GuardScene&, PoliceAI& p) {
         p.m_kOutpostType = AIBase::OutpostType::JOBPOLICE;
         p.SetKPoliceCheckType(PoliceCheckType::JOBCHECK);
         // The look-around point is the guard's own position, so no walk comes first. Standing and
         // sweeping take 5 s together, and the ten extra frames let the guard switch itself off
         // and end its sweep.
         p.m_kSpecialCheckPoint = p.transform().position();
         p.SetKOutpostAIState(State::STAND);
       },
       5 * 60 + 10, State::NULL,
       [](GuardScene&, PoliceAI& p) {
         EXPECT_FALSE(p.gameObject().activeSelf());
         EXPECT_FALSE(p.IsSweeping());
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GuardScene g;
    PoliceAI& p = g.Police({0, 0, 0}, 0);
    // Must come before the setup: a sector that has not started would spend the first counted
    // frame on starting, and the one-frame catch rows would fail.
    g.Frames(1);  // the sectors start
    if (row.setup) row.setup(g, p);
    g.Frames(row.frames, kDt);
    EXPECT_EQ(p.KOutpostAIState(), row.next);
    if (row.check) row.check(g, p);
  }
}

TEST(PoliceAITest, AfterALookAroundAnAlertedGuardPatrols) {
  GuardScene g;
  PoliceAI& p = g.Police({0, 0, 0}, 0);
  p.m_kSpecialPosList = {{0, 0, 0.3f}};
  p.SetTrrigeStuckTypeEnter();
  // The look-around lasts 1.0 s + 4.0 s = 300 frames, and five more let the return to patrol
  // happen. Its next state depends on what patrol chooses, so the test only rules out
  // SPECIAL_CHECK.
  g.Frames(5 * 60 + 5, kDt);
  EXPECT_EQ(p.KPoliceCheckType(), PoliceCheckType::NORMAL);
  EXPECT_NE(p.KOutpostAIState(), State::SPECIAL_CHECK);
  EXPECT_FALSE(p.m_kViewFlagObj->activeSelf());
  EXPECT_FALSE(p.IsSweeping());
}

TEST(PoliceAITest, TurnsTakeTheShortWayRound) {
  // The deltas cover a wrap in each direction and one that needs none: 350 becomes -10, -190
  // becomes 170, and 90 stays as it is.
  struct Case {
    float from, delta;  // the wanted turn; the guard must turn by the wrapped delta
  } cases[] = {{5, 350}, {200, -190}, {10, 90}};
  for (const Case& c : cases) {
    GuardScene g;
    PoliceAI& p = g.Police({0, 0, 0}, c.from);
    p.m_kTrrigeStuckType = AIBase::TrrigeStuckType::END;
    // Five units away leaves the guard still walking when the test ends, since the few frames left
    // after the turn cover less than that at 10 units per second.
    p.m_kCurrentNormalPoint = Ahead(c.from + c.delta, 5);
    p.m_rorate = true;
    p.SetKOutpostAIState(State::WALK);
    g.Frames(2, kDt);  // WALK -> RORATE -> the turn starts
    ASSERT_TRUE(p.IsTurning());
    g.Frames(30, kDt);  // half of m_fRoteTime: half-way along the short arc, less with the ease
    const float wrapped = c.delta > 180 ? c.delta - 360 : (c.delta < -180 ? c.delta + 360 : c.delta);
    const float moved = engine::Mathf::DeltaAngle(c.from, Yaw(p));
    // A positive product means that the yaw has moved in the same direction as the wrapped delta.
    // From 5 by 350 the movement must be negative, although the raw delta is positive.
    EXPECT_GT(moved * wrapped, 0) << c.from << " by " << c.delta << ": turns the short way";
    EXPECT_LT(std::fabs(moved), std::fabs(wrapped)) << c.from << " by " << c.delta;
    // Together with the 30 frames before, this is 70, past the 60 that a full turn takes. The
    // guard must then have cleared its turn flag and gone on to WALK.
    g.Frames(40, kDt);
    EXPECT_EQ(p.KOutpostAIState(), State::WALK);
    EXPECT_FALSE(p.m_rorate);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(Yaw(p), c.from + c.delta), 0, 0.5f);
  }
}

// Each of the guard's two sectors takes the frame time off the same counter, so a rest lasts half
// as long as its number says. Three frames bring 0.5 down by 2 * 3 / 60 to 0.4.
TEST(PoliceAITest, RestTimeRunsDownOncePerCatchingSectorPerFrame) {
  GuardScene g;
  PoliceAI& p = g.Police({0, 0, 0}, 0);
  g.Frames(1);
  RunnerScene::Runner r = g.Runner(PlayerType::AI, {0, 0, 5});
  p.m_fCatchRestUseTime = 0.5f;
  g.Frames(3, kDt);
  EXPECT_NEAR(p.m_fCatchRestUseTime, 0.5f - 2 * 3 * kDt, 1e-5f) << "two sectors, three frames";
  EXPECT_FALSE(r.player->IsCatchStatue);
  // A stopped guard's sectors neither count nor catch.
  p.m_bStopThinking = true;
  // Long enough to use up the remaining 0.4 s if the sectors still counted, so the unchanged value
  // proves the pause.
  g.Frames(30, kDt);
  EXPECT_NEAR(p.m_fCatchRestUseTime, 0.5f - 6 * kDt, 1e-5f);
  EXPECT_FALSE(r.player->IsCatchStatue);
  p.m_bStopThinking = false;
  // With two sectors counting, 0.4 s is gone after about 12 frames, which leaves ample time for
  // the catch.
  g.Frames(30, kDt);
  EXPECT_TRUE(r.player->IsCatchStatue);
  EXPECT_EQ(p.KCatchPlayer(), r.player);
}

// The guard's name is read as an index into the list of posts, and that post becomes its return
// point. Names that are not entirely a number, or that fall outside the two posts, leave the guard
// the place where it was made.
TEST(PoliceAITest, AGuardGivenBackWalksToItsPostByNameOrStaysPut) {
  GuardScene g;
  engine::GameObject& artObj = g.scene().CreateGameObject("Art");
  ArtLevelClone& art = artObj.AddComponent<ArtLevelClone>();
  for (float x : {3.0f, 7.0f}) {
    engine::GameObject& post = g.scene().CreateGameObject("Post", &artObj.transform());
    post.transform().SetPosition({x, 0, 0});
    art.m_kPoliceTrans.emplace_back(post.transform());
  }
  // Set before any guard is made, because the return point is read straight after creation with no
  // frame in between.
  g.s.level->m_kArtLevelClone = art;
  struct Case {
    const char* name;
    Vector3 post;
  } cases[] = {{"1", {7, 0, 0}}, {"0", {3, 0, 0}}, {"2", {-1, 0, 4}}, {"guard", {-1, 0, 4}}, {"01x", {-1, 0, 4}},
               {"-1", {-1, 0, 4}}};
  for (const Case& c : cases) {
    PoliceAI& p = g.Police({-1, 0, 4}, 0, c.name);
    EXPECT_EQ(p.CatchBackPoint(), c.post) << c.name;
  }
}

// All cases run in order on one guard and one animator, so each row also tests what the row before
// it left behind. Reordering them changes what is covered.
TEST(PoliceAITest, EachFrameRaisesTheStatesParameterAndClearsTheOthers) {
  GuardScene g;
  PoliceAI& p = g.Police({0, 0, 0}, 0);
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "Guard";
  // "run" starts raised: no state of a guard keeps it up.
  controller->parameters = {{"walk"}, {"idle"}, {"run", true}, {"catch"}};
  controller->layers.push_back({"Base Layer", {{"Idle"}}, 0, {}});
  engine::Animator& a = p.gameObject().AddComponent<engine::Animator>();
  a.SetController(controller);
  p.m_kAnimator = a;
  struct Case {
    RoleExcuteState state;
    const char* raised;  // null: none
    // The default does nothing, so the loop can call it for every row without a test for empty.
    std::function<void()> meddle = [] {};  // before the frame
  };
  // Repeats and a state with no parameter in between: nothing stays up from an earlier frame,
  // and a repeat sets again what something else moved meanwhile.
  const Case cases[] = {{RoleExcuteState::WALK, "walk"},
                        {RoleExcuteState::WALK, "walk"},
                        {RoleExcuteState::WALK, "walk", [&] { a.SetBool("walk", false); }},
                        {RoleExcuteState::WALK, "walk", [&] { a.SetBool("idle", true); }},
                        {RoleExcuteState::IDLE, "idle"},
                        {RoleExcuteState::IDLE, "idle", [&] { a.SetEnabled(false); a.SetEnabled(true); }},
                        {RoleExcuteState::CATCH, "catch"},
                        {RoleExcuteState::RUN, nullptr},
                        {RoleExcuteState::RUN, nullptr, [&] { a.SetController(controller); }},
                        {RoleExcuteState::CHECK, "idle"},
                        {RoleExcuteState::ATTACK, "catch"},
                        {RoleExcuteState::NULL, nullptr}};
  for (const Case& c : cases) {
    c.meddle();
    p.m_kNowRoleExcuteState = c.state;
    // Called directly instead of running a frame, so the state machine cannot replace the pose
    // that was just set.
    p.OnAnimatorUpdate();
    // Checks all four parameters for each case, not just the raised one. A null name ends the
    // comparison early, so it is not compared as a string and all four must be down.
    for (const char* name : {"walk", "idle", "run", "catch"})
      EXPECT_EQ(a.GetBool(name), c.raised && std::string(name) == c.raised) << ToString(c.state) << " " << name;
  }
}

}  // namespace

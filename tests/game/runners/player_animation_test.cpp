/*
 * Calls the runner's animation step by hand and checks the bools, state and speed it leaves on the
 * active body's animator, along with the small moves some states make. The runner starts on body
 * 1, body switches go to body 2, and body 0 lends its animator to the alternate animation path.
 * Direct calls use a fixed frame time of 0.02 s, so at speed 4 a full step is 0.08 units. The
 * engine is ticked only where a clip or its events must advance.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/runners/AnimationEventData.h"
#include "game/runners/PlayerAnimationEvent.h"
#include "tests/game/runners/runner_scene.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

class PlayerAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.SetRoute({{0, 0, 0}, {-5, 0, 0}});
    r = s.MakeRunner(PlayerType::ROLE);
    // PlayAnimtion is called without a tick, so the frame time its moves are scaled by must be set
    // here.
    s.engine.time().deltaTime = 0.02f;
  }
  Player& p() { return *r.player; }
  engine::Animator& anim() { return r.animator(); }
  std::string StateName() const { return std::string(r.animator().GetCurrentAnimatorStateInfo(0).name()); }
  float NormalizedTime() const { return r.animator().GetCurrentAnimatorStateInfo(0).normalizedTime; }

  RunnerScene s;
  RunnerScene::Runner r;
};

TEST_F(PlayerAnimationTest, HidePoseIsAOneFramePulse) {
  // The runner enters the spot while standing, which is what arms the pulse.
  p().SetEnterWall(true);
  struct Frame {
    bool hide, idle;
  };
  // The body's controller starts in an empty state, so "idle" is requested once the pulse is over.
  const Frame frames[] = {{true, false}, {false, true}, {false, true}};
  // The first call raises "hide" and the second lowers it again, so the controller sees the
  // request for one frame and cannot keep re-entering the pose.
  for (const Frame& f : frames) {
    p().PlayAnimtion();
    EXPECT_EQ(anim().GetBool("hide"), f.hide);
    EXPECT_EQ(anim().GetBool("idle"), f.idle);
  }
  // Leaving IDLE ends the pulse; stopping again inside the spot pulses again.
  p().ResetAnimatorState(RoleExcuteState::WALK);
  p().PlayAnimtion();
  EXPECT_FALSE(p().IsHidePulse());
  p().ResetAnimatorState(RoleExcuteState::IDLE);
  p().PlayAnimtion();
  EXPECT_TRUE(anim().GetBool("hide"));
}

// A state counts as playing while its normalised time is below 1. At 0 the request is withheld,
// since the pose is already running, and at 1.5 it is made.
TEST_F(PlayerAnimationTest, IdleDoesNotRequestIdleWhileItsFirstCyclePlays) {
  anim().Play("Idle");
  p().PlayAnimtion();
  EXPECT_FALSE(anim().GetBool("idle"));
  anim().Play("Idle", 0, 1.5f);  // second cycle of a looping state: no longer "playing"
  p().PlayAnimtion();
  EXPECT_TRUE(anim().GetBool("idle"));
}

TEST_F(PlayerAnimationTest, ClimbingPoses) {
  struct Case {
    WalkForwardType kind;
    float speed;
    const char* state;
    float time;  // the clip's length in seconds, used as the normalised time
  };
  const Case cases[] = {
      {WalkForwardType::Down, 0.0f, "Climbing Down Wall", 1.25f},
      {WalkForwardType::Up, 1.0f, "Climbing Up Wall", 0.75f},
  };
  for (const Case& c : cases) {
    p().m_kWalkForwardType = c.kind;
    // Down is held by a speed of 0. Up keeps running at speed 1 and drifts during each tick, so
    // its pose stays at 0.75 only because each call sets it again.
    for (int frame = 0; frame < 3; ++frame) {
      p().PlayAnimtion();
      EXPECT_EQ(anim().speed(), c.speed) << c.state;
      EXPECT_EQ(StateName(), c.state);
      EXPECT_NEAR(NormalizedTime(), c.time, 1e-5f) << c.state << " frame " << frame;
      s.engine.Tick(0.1f);  // the animator moves on; the next step puts the pose back
    }
  }
  // Walking on the same leg the controller runs at full speed.
  p().m_kWalkForwardType = WalkForwardType::Down;
  p().ResetAnimatorState(RoleExcuteState::WALK);
  p().PlayAnimtion();
  EXPECT_EQ(anim().speed(), 1.0f);
  EXPECT_TRUE(anim().GetBool("down"));
}

TEST_F(PlayerAnimationTest, WalkOnAJumpLegBecomesJumpWithoutClearing) {
  p().m_kWalkForwardType = WalkForwardType::JUMPUP;
  p().ResetAnimatorState(RoleExcuteState::WALK);
  // A marker: if the switch to JUMP cleared the bools, "run" would be false afterwards.
  anim().SetBool("run", true);
  const Vector3 before = p().transform().position();
  p().PlayAnimtion();
  EXPECT_EQ(p().KNowRoleExcuteState(), RoleExcuteState::JUMP);
  EXPECT_TRUE(anim().GetBool("run"));
  EXPECT_EQ(p().transform().position(), before) << "the jump takes effect in the next frame";
}

TEST_F(PlayerAnimationTest, ScriptedWalks) {
  engine::GameObject& carPoint = s.engine.scene().CreateGameObject("JumpToCar");
  carPoint.transform().SetPosition({-10, 0, 0});
  s.game->SetKEndJumpToCarPositionTra(carPoint.transform());
  struct Case {
    RoleExcuteState state;
    Vector3 delta;  // speed 4, frame time 0.02
    bool run;
  };
  // Order matters: NULL comes last so that the state left by JUMPTOCAR can be checked after the
  // loop. BeCatch moves at half speed, 4 x 0.02 x 0.5 = 0.04, and JUMPTOCAR covers -10 x 4 x 0.02
  // = -0.8.
  const Case cases[] = {
      {RoleExcuteState::WALK_START_POS, {-0.08f, 0, 0}, true},
      {RoleExcuteState::Walk_TO_JUMP_POS, {-0.08f, 0, 0}, true},
      {RoleExcuteState::BeCatch, {-0.04f, 0, 0}, true},
      {RoleExcuteState::JUMPTOCAR, {-0.8f, 0, 0}, false},  // (car - runner) x 4 x 0.02
      {RoleExcuteState::NULL, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    // JUMPTOCAR moves by a share of the remaining gap, so its expected value holds only from the
    // origin.
    p().transform().SetPosition({0, 0, 0});
    p().ResetAnimatorState(c.state);
    p().PlayAnimtion();
    const Vector3 d = p().transform().position();
    EXPECT_NEAR(d.x, c.delta.x, 1e-5f) << ToString(c.state);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_EQ(anim().GetBool("run"), c.run) << ToString(c.state);
  }
  EXPECT_EQ(StateName(), "Jumping Up") << "left by JUMPTOCAR; NULL touches nothing";
}

TEST_F(PlayerAnimationTest, DanceOnlyPlaysForAiRunners) {
  RunnerScene::Runner ai = s.MakeRunner(PlayerType::AI);
  // Both kinds raise "idle" in DANCE, but only the AI runner also starts the dance state. The main
  // runner's controller stays in its entry state.
  for (const RunnerScene::Runner* x : {&r, &ai}) {
    x->player->ResetAnimatorState(RoleExcuteState::DANCE);
    x->player->PlayAnimtion();
    EXPECT_TRUE(x->animator().GetBool("idle"));
  }
  EXPECT_EQ(StateName(), "Entry") << "the main runner only stands";
  EXPECT_EQ(std::string(ai.animator().GetCurrentAnimatorStateInfo(0).name()), "Samba Dancing2");
}

TEST_F(PlayerAnimationTest, BodySwitchKeepsTheClimbDownTurn) {
  // The turn is set on the old body, and the switch must carry it to the new one or a climbing
  // runner would suddenly face another way.
  p().m_kRorateBody->SetLocalEulerAngles({0, -180, 0});
  p().m_iBodyId = 2;
  p().SetDeafaultBody(2);
  EXPECT_FALSE(r.bodies[1]->activeSelf());
  EXPECT_TRUE(r.bodies[2]->activeSelf());
  EXPECT_EQ(p().m_kRorateBody, engine::Ref<engine::Transform>(r.bodies[2]->transform()));
  EXPECT_EQ(p().m_kPlayerAnmator, r.bodies[2]->GetComponent<engine::Animator>());
  // Compared as an angle between rotations, because -180 and 180 degrees about y are the same turn
  // with different Euler values.
  EXPECT_LT(Quaternion::Angle(p().m_kRorateBody->localRotation(), Quaternion::Euler(0, -180, 0)), 0.01f);
}

TEST_F(PlayerAnimationTest, BodyIdOutsideTheListKeepsTheCurrentBody) {
  // Three bodies make 0 to 2 the valid ids, so 3 is the first one past the end.
  for (int bad : {3, -1, 1000}) {
    // Emptied for each id, so the message found belongs to this call.
    engine::Debug::Sink().Clear();
    p().m_iBodyId = bad;
    p().SetDeafaultBody(bad);
    EXPECT_TRUE(engine::Debug::Sink().Contains("has no body " + std::to_string(bad))) << bad;
    EXPECT_TRUE(r.bodies[1]->activeSelf()) << bad;
    EXPECT_EQ(p().m_kPlayerAnmator, r.bodies[1]->GetComponent<engine::Animator>());
  }
}

TEST_F(PlayerAnimationTest, IsPlayingTakesTheBodysControllerWhenMissing) {
  // RUN has to ask whether "Running" plays, and that query fetches the active body's animator when
  // the reference is null.
  p().m_kPlayerAnmator = nullptr;
  p().ResetAnimatorState(RoleExcuteState::RUN);
  p().PlayAnimtion();  // asks whether "Running" plays
  EXPECT_EQ(p().m_kPlayerAnmator, r.bodies[1]->GetComponent<engine::Animator>());
  EXPECT_TRUE(anim().GetBool("run"));
}

// Raised once, "run" is not asked about again each frame: anything that lowers it, starts the
// animator again from its defaults or swaps the body gets it raised at the next frame.
TEST_F(PlayerAnimationTest, RunIsRaisedAgainAfterAnythingLowersIt) {
  p().ResetAnimatorState(RoleExcuteState::RUN);
  struct Case {
    const char* what;
    std::function<void()> meddle;
  };
  // The cases build on each other: the body switched in the fourth is still active in the fifth,
  // so that one lowers "run" on body 2.
  const Case cases[] = {
      {"nothing", [] {}},
      {"lowered by hand", [&] { anim().SetBool("run", false); }},
      {"animator re-enabled", [&] { anim().SetEnabled(false); anim().SetEnabled(true); }},
      {"body switched", [&] {
         p().m_iBodyId = 2;
         p().SetDeafaultBody(2);
       }},
      {"lowered on the new body", [&] { anim().SetBool("run", false); }},
  };
  for (const Case& c : cases) {
    c.meddle();
    p().PlayAnimtion();
    EXPECT_TRUE(anim().GetBool("run")) << c.what;
    // The second call checks that a frame with "run" already raised leaves it raised.
    p().PlayAnimtion();
    EXPECT_TRUE(anim().GetBool("run")) << c.what;
  }
  EXPECT_EQ(p().m_kPlayerAnmator, r.bodies[2]->GetComponent<engine::Animator>());
  // "run" was raised on this body in the first three cases. It reads false after the switch, and
  // the later calls must not raise it here again.
  EXPECT_FALSE(r.bodies[1]->GetComponent<engine::Animator>()->GetBool("run")) << "the old body was left alone";
}

TEST_F(PlayerAnimationTest, ChangeAnimationIsIdempotent) {
  // Body 0's animator stands in as the second one, so changes to it can be told apart from changes
  // to the main animator.
  engine::Animator& alt = *r.bodies[0]->GetComponent<engine::Animator>();
  p().m_kNewPlayerAnimator = alt;
  p().ChangeAnimation(Player::AnimationClipType::RUN);
  EXPECT_TRUE(alt.GetBool("run"));
  EXPECT_EQ(p().m_kNewAnimationClipType, Player::AnimationClipType::RUN);
  // The same clip again changes nothing, not even the resets of the main controller.
  anim().SetBool("careful", true);
  // Together with "careful" on the main animator this is a marker. A repeated RUN that did any
  // work would lower at least one of them.
  alt.SetBool("up", true);
  p().ChangeAnimation(Player::AnimationClipType::RUN);
  EXPECT_TRUE(anim().GetBool("careful"));
  EXPECT_TRUE(alt.GetBool("up"));
  // Another clip resets the main controller and raises its own bool on the other one.
  p().ChangeAnimation(Player::AnimationClipType::UP);
  EXPECT_FALSE(anim().GetBool("careful"));
  EXPECT_TRUE(alt.GetBool("up"));
  p().ChangeAnimation(Player::AnimationClipType::RUN_TO_IDLE);
  EXPECT_FALSE(alt.GetBool("run"));
}

TEST_F(PlayerAnimationTest, AlternateActionMachine) {
  struct Case {
    TouchControl::TouchState touch;
    RoleExcuteState from, to;
    float timer;
  };
  // A held touch starts a run, and both UP and NULL end it, but only UP is checked for a 3 s
  // action timer. DOWN leaves the state as it was.
  const Case cases[] = {
      {TouchControl::TouchState::REAPTING, RoleExcuteState::IDLE, RoleExcuteState::RUN, 0},
      {TouchControl::TouchState::UP, RoleExcuteState::RUN, RoleExcuteState::IDLE, 3.0f},
      {TouchControl::TouchState::NULL, RoleExcuteState::RUN, RoleExcuteState::IDLE, 0},
      {TouchControl::TouchState::DOWN, RoleExcuteState::WALK, RoleExcuteState::WALK, 0},
  };
  for (const Case& c : cases) {
    p().ChangeNewMainPlayerExcuteStatue(c.from);
    r.touch->m_kTouchState = c.touch;
    p().NewMainPlayerTouchExcute();
    EXPECT_EQ(p().KNowRoleExcuteState(), c.to) << static_cast<int>(c.touch);
    // A timer of 0 in the table means that the row does not check it.
    if (c.timer > 0) {
      EXPECT_EQ(p().NowActionExcuteTime(), c.timer);
    }
  }
  // A catch turns into an escape that runs back along +x at 0.8 of the speed.
  p().m_kNewPlayerAnimator = r.bodies[0]->GetComponent<engine::Animator>();
  p().ChangeNewMainPlayerExcuteStatue(RoleExcuteState::CATCH);
  // The first call only turns CATCH into ESCAPE and stops touch input. The movement comes with the
  // next call.
  p().NewMainPlayerExcuteStatue();
  EXPECT_EQ(p().KNowRoleExcuteState(), RoleExcuteState::ESCAPE);
  EXPECT_EQ(p().m_kPreRoleExcuteState, RoleExcuteState::CATCH);
  EXPECT_TRUE(p().m_kMainPlayerStopTouch);
  p().transform().SetPosition({0, 0, 0});
  p().NewMainPlayerExcuteStatue();
  // 4 x 0.8 x 0.02 = 0.064 units, with a positive sign because the escape runs against the usual
  // -x direction.
  EXPECT_NEAR(p().transform().position().x, 4 * 0.8f * 0.02f, 1e-6f);
  EXPECT_EQ(p().m_kNewAnimationClipType, Player::AnimationClipType::RUN);
}

TEST_F(PlayerAnimationTest, RunToStopEventsPauseMovement) {
  engine::GameObject& body = *r.bodies[1];
  PlayerAnimationEvent& relay = body.AddComponent<PlayerAnimationEvent>();
  // Clip events arrive at the relay on the body, which passes them on to this runner. Without the
  // link the pause would not reach the player.
  relay.m_kPlayer = p();
  anim().Play("Run To Stop");
  s.engine.Tick(0.2f);  // past the start event at 0.1 s
  EXPECT_TRUE(p().BMoveToStopState());
  // The ticks add up to 0.4 s, so the end event has fired and movement is free again.
  s.engine.Tick(0.2f);  // past the end event at 0.3 s
  EXPECT_FALSE(p().BMoveToStopState());
}

TEST_F(PlayerAnimationTest, AnimationEventDataLogsAtEveryClipStart) {
  engine::GameObject& body = *r.bodies[1];
  body.AddComponent<AnimationEventData>();
  // This tick must come before Play, or the clip would begin without the event. Clearing the log
  // afterwards leaves only messages from playback.
  s.engine.Tick(0.01f);  // Start adds the event
  engine::Debug::Sink().Clear();
  anim().Play("Logged");
  s.engine.Tick(0.2f);
  s.engine.Tick(0.4f);  // into the second loop of the 0.5 s clip
  // 0.6 s of a 0.5 s loop passes the clip's start twice, at 0 and at 0.5 s, so the event logs
  // twice.
  EXPECT_EQ(engine::Debug::Sink().Count("11111111"), 2u);
}

}  // namespace

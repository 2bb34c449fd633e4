/*
 * Puts runners, a crate, a guard and a rolling cart into trigger volumes and checks what each
 * entry changes: route index, control lock, runner state, think type, camera, screen, cover and
 * cart. Reports come from the physics step, so a test moves an object into a volume and ticks a
 * few frames before it looks. Each test sets its runners' speed to 0, because a runner moving by
 * itself would leave the volume or reach another one. To enter a volume again, a runner first has
 * to spend some frames outside it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "game/props/CameraFollow.h"
#include "game/props/CoverAi.h"
#include "game/props/PropTypes.h"
#include "game/props/RubishCar.h"
#include "game/triggers/ChangeForwardTriggle.h"
#include "game/triggers/CorverOpenTriggle.h"
#include "game/triggers/GameStartTriggle.h"
#include "game/triggers/JumpDownToPointTriggle.h"
#include "game/triggers/RubishCarMoveTriggle.h"
#include "game/triggers/TriggerTypes.h"
#include "tests/game/triggers/trigger_scene.h"

using engine::Vector3;

namespace {

class RouteTriggerTest : public TriggerSceneTest {};

TEST_F(RouteTriggerTest, CollidersWithoutARunnerChangeNothing) {
  RunnerScene::Runner main = Runner(PlayerType::ROLE);
  RunnerScene::Runner ai = Runner(PlayerType::AI);
  game->m_kMainPlayer = main.player;
  game->m_kRolesPlayers = {ai.player, main.player};
  main.player->m_speed = ai.player->m_speed = 0;
  // The two runners start in different states, neither of them IDLE, which is the state the
  // landing point and the start line give. A trigger that acted on them by mistake would therefore
  // show.
  main.player->ResetAnimatorState(RoleExcuteState::RUN);
  ai.player->ResetAnimatorState(RoleExcuteState::JUMP);
  ai.player->SetKAiThinkType(AIThinkType::HIDE);  // a think type the decision step leaves alone

  engine::GameObject& coverObj = s.engine.scene().CreateGameObject("Cover");
  CoverAi& cover = coverObj.AddComponent<CoverAi>();
  engine::GameObject& cart = s.engine.scene().CreateGameObject("Cart");
  RubishCar& rc = cart.AddComponent<RubishCar>();
  // The target lies far from the cart's x of 0, so even a short roll would break the check on its
  // position at the end.
  rc.MoveX = -50;

  const Vector3 site{0, 0, -100};
  Volume<ChangeForwardTriggle>(site + Vector3(0, 0, 0));
  Volume<JumpDownToPointTriggle>(site + Vector3(0, 0, 10));
  Volume<CorverOpenTriggle>(site + Vector3(0, 0, 20)).m_CoverAi = &cover;
  Volume<GameStartTriggle>(site + Vector3(0, 0, 30));
  RubishCarMoveTriggle& cartTrig = Volume<RubishCarMoveTriggle>(site + Vector3(0, 0, 40));
  // Cart and trigger refer to each other: the trigger starts the cart, and the cart takes the
  // volume along as it rolls.
  cartTrig.m_car = &rc;
  rc.m_kTriggleMoveTarget = &cartTrig;
  rc.m_kHideCollder = &s.engine.scene().CreateGameObject("CartHide").transform();

  // A prop (a box under a Rigidbody) and a guard (a character controller) walk through every
  // volume.
  engine::GameObject& prop = s.engine.scene().CreateGameObject("Crate");
  prop.AddComponent<engine::Rigidbody>();
  prop.AddComponent<engine::BoxCollider>();
  engine::GameObject& guard = s.engine.scene().CreateGameObject("Police");
  guard.AddComponent<engine::CharacterController>();
  // The volumes stand 10 units apart from z = -100 to z = -60, far from the runners at z = 0 and z
  // = 20. Crate and guard are half a unit apart, so both fit into each box at the same time.
  for (int k = 0; k < 5; ++k) {
    prop.transform().SetPosition(site + Vector3(0, 0, 10.0f * k));
    guard.transform().SetPosition(site + Vector3(0.5f, 0, 10.0f * k));
    Frames(3);
  }
  // The cart's volume is visited last, so these extra 0.4 s give a cart that was wrongly started
  // time to move visibly.
  Frames(20);

  for (const RunnerScene::Runner* r : {&main, &ai}) {
    const Player& p = *r->player;
    EXPECT_EQ(p.m_iForwardIndex, 0);
    EXPECT_FALSE(Locked(p));
  }
  EXPECT_EQ(main.player->KNowRoleExcuteState(), RoleExcuteState::RUN);
  EXPECT_EQ(ai.player->KNowRoleExcuteState(), RoleExcuteState::JUMP);
  EXPECT_EQ(ai.player->KAiThinkType(), AIThinkType::HIDE);
  EXPECT_EQ(cover.m_CoverStatue, CoverStatue::CLOSE);
  EXPECT_EQ(cart.transform().position().x, 0.0f);
  EXPECT_EQ(camera->m_followStatue, CameraFollowStatue::Start);
  EXPECT_FALSE(s.ui->GameUI->activeSelf());
  EXPECT_FALSE(main.frame->activeSelf());
}

// A corner looks at the height of the leg that follows: a rise of 2 means a jump, a level leg does
// not. Going into a jump sets JUMP and locks the runner. Coming out of one onto a level leg sets
// IDLE and unlocks it, while a runner already running or walking on the level keeps its state and
// stays free.
TEST_F(RouteTriggerTest, CornerLocksAndReleasesAroundJumps) {
  struct Case {
    const char* name;
    RoleExcuteState before;
    bool lockedBefore;
    Vector3 next;  // from the corner to the following route point
    RoleExcuteState after;
    bool lockedAfter;
  };
  const Vector3 flat{-5, 0, 0}, jump{-5, 2, 0};
  const Case cases[] = {
      {"jump on into another jump", RoleExcuteState::JUMP, true, jump, RoleExcuteState::JUMP, true},
      {"jump ends at a flat leg", RoleExcuteState::JUMP, true, flat, RoleExcuteState::IDLE, false},
      {"jump starts", RoleExcuteState::RUN, false, jump, RoleExcuteState::JUMP, true},
      {"flat corner while running", RoleExcuteState::RUN, false, flat, RoleExcuteState::RUN, false},
      {"flat corner while walking", RoleExcuteState::WALK, false, flat, RoleExcuteState::WALK, false},
  };
  for (PlayerType type : {PlayerType::ROLE, PlayerType::AI}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (type == PlayerType::ROLE ? " (main runner)" : " (AI runner)"));
      // Each case gets a new runner 20 units further along z, out of reach of the corner volumes
      // left by the cases before.
      RunnerScene::Runner r = Runner(type, c.next);
      Player& p = *r.player;
      p.m_speed = 0;  // the runner stays inside the corner volume whatever its state
      p.SetTouchControlState(c.lockedBefore);
      p.ResetAnimatorState(c.before);
      const Vector3 corner = p.transform().position();
      // The volume is placed around a runner that already stands there, and the next step reports
      // this as an entry. The index moves from 0 to 1, which makes the leg just described by the
      // case the current one.
      Volume<ChangeForwardTriggle>(corner);
      // Five frames inside still give one advance, so staying in the volume does not count again.
      Frames(5);
      EXPECT_EQ(p.m_iForwardIndex, 1) << "one step per entry";
      EXPECT_EQ(p.CurrentForwardPos(), corner + c.next);
      EXPECT_EQ(p.KNowRoleExcuteState(), c.after);
      EXPECT_EQ(Locked(p), c.lockedAfter);
    }
  }
}

TEST_F(RouteTriggerTest, EveryEntryOfACornerAdvancesTheRouteOnce) {
  RunnerScene::Runner r = Runner(PlayerType::ROLE);
  Player& p = *r.player;
  p.m_speed = 0;
  const Vector3 home = p.transform().position();
  // The volume covers 4 to 6 units from home in z, so standing at home is clearly outside and each
  // return there ends the entry.
  Volume<ChangeForwardTriggle>(home + Vector3(0, 0, 5));
  for (int entry = 1; entry <= 3; ++entry) {
    p.transform().SetPosition(home + Vector3(0, 0, 5));
    Frames(3);
    p.transform().SetPosition(home);
    Frames(3);
    // The route has only two points, yet the third entry is expected to give 3: the index counts
    // entries and is not held at the last point.
    EXPECT_EQ(p.m_iForwardIndex, entry);
  }
}

TEST_F(RouteTriggerTest, TriggerOnARunnerSideObjectDoesNotActOnTheMirroredReport) {
  // Runner A carries a trigger volume of its own (a sensor) and a corner trigger; runner B walks
  // into A's sensor. Only A's trigger acts, on B; B's corner trigger hears the mirrored report
  // (with A's sensor as `other`) and must leave A alone.
  RunnerScene::Runner a = Runner(PlayerType::AI);
  RunnerScene::Runner b = Runner(PlayerType::AI);
  a.player->m_speed = b.player->m_speed = 0;
  engine::GameObject& aObj = a.player->gameObject();
  // The sensor reaches 1.5 units from the runner's centre, so B at a distance of 1 is inside. A's
  // own body is inside too, and A's index staying 0 shows that this does not count as an entry.
  engine::BoxCollider& sensor = aObj.AddComponent<engine::BoxCollider>();
  sensor.SetIsTrigger(true);
  sensor.SetSize({3, 3, 3});
  aObj.AddComponent<ChangeForwardTriggle>();
  b.player->gameObject().AddComponent<ChangeForwardTriggle>();
  // Both runners are stepped while still 20 units apart, so B's move next to A is a new entry.
  Frames(2);
  b.player->transform().SetPosition(aObj.transform().position() + Vector3(0, 0, 1));
  Frames(3);
  EXPECT_EQ(b.player->m_iForwardIndex, 1);
  EXPECT_EQ(a.player->m_iForwardIndex, 0);
}

TEST_F(RouteTriggerTest, LandingPointPutsTheRunnerInIdle) {
  for (PlayerType type : {PlayerType::ROLE, PlayerType::AI}) {
    RunnerScene::Runner r = Runner(type);
    Player& p = *r.player;
    p.m_speed = 0;
    // The lock is set first to show that it survives. Only the state changes at a landing point;
    // the release after a jump comes from a corner followed by a level leg.
    p.SetTouchControlState(true);
    p.ResetAnimatorState(RoleExcuteState::JUMP);
    Volume<JumpDownToPointTriggle>(p.transform().position());
    Frames(3);
    EXPECT_EQ(p.KNowRoleExcuteState(), RoleExcuteState::IDLE);
    EXPECT_TRUE(Locked(p)) << "landing alone does not give control back";
  }
}

TEST_F(RouteTriggerTest, AiRunnerAtTheStartLine) {
  struct Case {
    GameStatueType phase;
    bool stopsThinking;
  };
  // A rival arriving before play has begun is stopped and has to be released later; one arriving
  // during play goes on thinking. Both are put in IDLE.
  const Case cases[] = {{GameStatueType::START, true}, {GameStatueType::PLAY, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.phase));
    game->m_kGameStatue = c.phase;
    RunnerScene::Runner r = Runner(PlayerType::AI);
    Player& p = *r.player;
    p.m_speed = 0;
    p.ResetAnimatorState(RoleExcuteState::WALK_START_POS);
    p.SetKAiThinkType(AIThinkType::WALK_START_POS);
    Volume<GameStartTriggle>(p.transform().position());
    Frames(3);
    EXPECT_EQ(p.KAiPlayerStopThinkStatue(), c.stopsThinking);
    EXPECT_EQ(p.KAiThinkType(), AIThinkType::IDLE);
    EXPECT_EQ(p.KNowRoleExcuteState(), RoleExcuteState::IDLE);
    EXPECT_FALSE(s.ui->GameUI->activeSelf()) << "only the main runner opens the in-game screen";
  }
}

TEST_F(RouteTriggerTest, MainRunnerAtTheStartLineStartsThePlay) {
  RunnerScene::Runner main = Runner(PlayerType::ROLE);
  std::vector<RunnerScene::Runner> ais;
  // The rivals begin in three different states and all share the think type WAIT, so the common
  // result below shows that the start overrides whatever they were doing. They stand 20 to 60
  // units from the line and never enter it, which leaves the main runner's entry as the cause.
  const RoleExcuteState aiStates[] = {RoleExcuteState::IDLE, RoleExcuteState::JUMP, RoleExcuteState::WALK_START_POS};
  for (RoleExcuteState st : aiStates) {
    ais.push_back(Runner(PlayerType::AI));
    ais.back().player->m_speed = 0;
    ais.back().player->ResetAnimatorState(st);
    ais.back().player->SetKAiThinkType(AIThinkType::WAIT);
  }
  // The start line has only the controller to find the other runners through, so they have to be
  // listed before the first step.
  game->m_kMainPlayer = main.player;
  for (auto& a : ais) game->m_kRolesPlayers.emplace_back(a.player);
  game->m_kRolesPlayers.emplace_back(main.player);

  Player& p = *main.player;
  p.m_speed = 0;
  p.SetTouchControlState(true);
  p.ResetAnimatorState(RoleExcuteState::WALK_START_POS);
  Volume<GameStartTriggle>(p.transform().position());
  Frames(3);

  EXPECT_FALSE(p.m_kMainPlayerStopTouch);
  // The lock exists twice, on the player and on its touch control, and the start has to release
  // both.
  EXPECT_FALSE(main.touch->StopControlTouch());
  EXPECT_EQ(p.KNowRoleExcuteState(), RoleExcuteState::IDLE);
  EXPECT_TRUE(main.frame->activeSelf()) << "the enter-game emoticon is up";
  EXPECT_EQ(main.emoji->sprite, "enter");
  EXPECT_EQ(camera->m_followStatue, CameraFollowStatue::Playing);
  EXPECT_EQ(camera->followPoint, p.m_followTarget);
  EXPECT_TRUE(s.ui->GameUI->activeSelf());
  EXPECT_TRUE(s.hint->activeSelf());
  for (const RunnerScene::Runner& a : ais) {
    EXPECT_EQ(a.player->KNowRoleExcuteState(), RoleExcuteState::RUN);
    EXPECT_EQ(a.player->KAiThinkType(), AIThinkType::WALK_START_POS);
  }
}

TEST_F(RouteTriggerTest, CoverOpensOnlyWhileClosed) {
  engine::Ref<engine::GameObject> coverObj = engine::Instantiate(engine::Resources::Load("Role/Cover"));
  ASSERT_TRUE(coverObj);
  CoverAi& cover = *coverObj->GetComponent<CoverAi>();
  ASSERT_TRUE(cover.m_CoverAnimator);
  // Asks the animator which clip it is in, apart from the cover's own m_CoverStatue. The test sets
  // the two against each other to tell a replayed opening from a cover that is simply open.
  auto lidState = [&cover](const char* name) { return cover.m_CoverAnimator->GetCurrentAnimatorStateInfo(0).IsName(name); };

  RunnerScene::Runner first = Runner(PlayerType::AI);
  RunnerScene::Runner second = Runner(PlayerType::ROLE);
  first.player->m_speed = second.player->m_speed = 0;
  // The opener lies 10 units from both runners and the volume without a cover 30 units further, so
  // nobody is inside either one at the start.
  const Vector3 opener = first.player->transform().position() + Vector3(0, 0, 10);
  Volume<CorverOpenTriggle>(opener).m_CoverAi = &cover;
  Volume<CorverOpenTriggle>(opener + Vector3(0, 0, 30));  // no cover assigned: nothing to open

  first.player->transform().SetPosition(opener);
  Frames(2);
  EXPECT_EQ(cover.m_CoverStatue, CoverStatue::OPEN);
  EXPECT_TRUE(lidState("open_2"));
  // The lid is made to show "Close" behind the opener's back: a second runner must not replay
  // the opening of a cover that is already open.
  cover.m_CoverAnimator->Play("Close");
  // The first runner is still standing in the volume, so this also shows that each runner's entry
  // is reported separately.
  second.player->transform().SetPosition(opener);
  Frames(2);
  EXPECT_EQ(cover.m_CoverStatue, CoverStatue::OPEN);
  EXPECT_TRUE(lidState("Close"));

  // Closed again (as the level reset does), the next entry opens it again.
  cover.PlayAnimation(CoverStatue::CLOSE);
  // Two frames far away end the second runner's stay; without them, moving it to the opener would
  // not be a new entry.
  second.player->transform().SetPosition({0, 0, 900});
  Frames(2);
  second.player->transform().SetPosition(opener);
  Frames(2);
  EXPECT_EQ(cover.m_CoverStatue, CoverStatue::OPEN);
  EXPECT_TRUE(lidState("open_2"));

  first.player->transform().SetPosition(opener + Vector3(0, 0, 30));
  Frames(2);
  // Walking into the volume that has no cover must also leave no log message naming the trigger.
  EXPECT_FALSE(engine::Debug::Sink().Contains("CorverOpenTriggle"));
}

TEST_F(RouteTriggerTest, CartRollsForTheMainRunnerOnEveryEntry) {
  engine::GameObject& cart = s.engine.scene().CreateGameObject("Cart");
  RubishCar& rc = cart.AddComponent<RubishCar>();
  rc.MoveX = -8;
  rc.m_kHideCollder = &s.engine.scene().CreateGameObject("CartHide").transform();
  RunnerScene::Runner ai = Runner(PlayerType::AI);
  RunnerScene::Runner main = Runner(PlayerType::ROLE);
  ai.player->m_speed = main.player->m_speed = 0;
  const Vector3 volumeAt{0, 0, -40};
  RubishCarMoveTriggle& trig = Volume<RubishCarMoveTriggle>(volumeAt);
  trig.m_car = &rc;
  rc.m_kTriggleMoveTarget = &trig;

  ai.player->transform().SetPosition(volumeAt);
  // One second inside the volume is enough for a started cart to leave x = 0.
  Frames(50);
  EXPECT_EQ(cart.transform().position().x, 0.0f) << "AI runners do not set the cart rolling";
  ai.player->transform().SetPosition({0, 0, 500});

  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    cart.transform().SetPosition({0, 0, 0});
    Frames(1);  // the volume follows the cart back
    // Uses the trigger's present position and not volumeAt, because the volume travels with the
    // cart and its place is only right after the frame above.
    main.player->transform().SetPosition(trig.transform().position());
    Frames(250);
    // After 250 frames, or 5 s, the cart must be on its way but not yet at -8.
    float half = cart.transform().position().x;
    EXPECT_LT(half, -1.0f);
    EXPECT_GT(half, -8.0f);
    main.player->transform().SetPosition({0, 0, 600});
    // The runner is gone, yet the cart goes on: leaving the volume does not stop it. By 510 frames
    // in all, 10.2 s, it stands exactly on MoveX. The second round repeats this from 0, so the
    // trigger is not used up by its first entry.
    Frames(260);
    EXPECT_EQ(cart.transform().position().x, -8.0f);
  }
}

}  // namespace

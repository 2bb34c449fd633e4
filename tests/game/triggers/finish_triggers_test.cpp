// The finish line, the jump point and the car volume, with runners that walk and jump by their
// own steps between them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "game/props/CarAnimation.h"
#include "game/triggers/EndGameJumpTriggle.h"
#include "game/triggers/EndStriggle.h"
#include "game/triggers/JumpToCarTriggle.h"
#include "tests/game/triggers/trigger_scene.h"

using engine::Vector3;
using CarState = CarAnimation::CarStatueType;

namespace {

class FinishTriggerTest : public TriggerSceneTest {
 protected:
  // The volumes are boxes two units wide, so along the runners' path the finish covers x from -6
  // to -4 and the jump point x from -13 to -11. The car volume is centred at z = 2 and covers z
  // from 1 to 3, which leaves the line z = 0 outside it. A runner therefore has to leave that line
  // to reach the car.
  FinishTriggerTest() {
    engine::Scene& scene = s.engine.scene();
    s.level->m_kEndOpenWallStriggle = &scene.CreateGameObject("EndOpenWall");
    s.level->m_kEndOpenWallStriggle->SetActive(false);
    s.level->m_kCameraEndPoint = &scene.CreateGameObject("CameraEnd").transform();
    car = engine::Instantiate(engine::Resources::Load("Role/Car"))->GetComponent<CarAnimation>().Get();
    game->m_kEscapeCarAnimation = car;
    finish = &Volume<EndStriggle>({-5, 1, 0}, "EndTriggle");
    Volume<EndGameJumpTriggle>({-12, 1, 0}, "JumpPoint");
    JumpToCarTriggle& inCar = Volume<JumpToCarTriggle>({-16, 1, 2}, "JumpToCarTriggle");
    game->SetKendStriggle(*finish);
    game->SetKEndJumpToCarPositionTra(inCar.transform());
    game->m_kGameStatue = GameStatueType::PLAY;
    main = Runner(PlayerType::ROLE).player;
    game->m_kMainPlayer = main;
  }
  // Each rival goes in ahead of the current last entry, so making a, b and c lists them as b, c,
  // a. The tests expect boarding in crossing order, which this list does not give. A rival made
  // after ListMainLast would still end up ahead of the main runner.
  Player* Ai() {
    Player* p = Runner(PlayerType::AI).player;
    p->m_kMainPlayer = main;
    p->SetKAiThinkType(AIThinkType::HIDE);  // stands until a trigger gives it a think type
    game->m_kRolesPlayers.insert(game->m_kRolesPlayers.end() - (game->m_kRolesPlayers.empty() ? 0 : 1), p);
    return p;
  }
  void ListMainLast() { game->m_kRolesPlayers.push_back(main); }
  // From outside into the finish line.
  void Cross(Player& p) {
    // The step at x = 5 puts the runner outside the finish first, so the move to x = -5 is a new
    // entry even for a runner that was already standing inside.
    p.transform().SetPosition({5, 0, 0});
    Frames(1);
    p.transform().SetPosition({-5, 0, 0});
    Frames(2);
  }
  // Frames until the car drives (at most `limit`), noting when each runner disappears.
  struct Boarding {
    std::vector<const Player*> landed;
    std::map<const Player*, int> landedAt;
    // Stays -1 when the car has not driven within the limit, so tests check it is above 0 before
    // doing arithmetic with it.
    int driveAt = -1;
    int doorOpenings = 0;
  };
  // Frames are counted from 1, and 2000 of them at 0.02 s give the boarding 40 s. Only runners in
  // m_kEndPlayers are watched, so a rival that never finished cannot appear in the result. A
  // runner already inactive at the call is recorded on frame 1.
  Boarding RunBoarding(int limit = 2000) {
    Boarding b;
    CarState last = car->m_kCarSTatueType;
    for (int f = 1; f <= limit && b.driveAt < 0; ++f) {
      Frames(1);
      for (const auto& r : game->m_kEndPlayers)
        if (!r->gameObject().activeSelf() && !b.landedAt.count(r.Get())) {
          b.landed.push_back(r.Get());
          b.landedAt[r.Get()] = f;
        }
      // Counts changes into OpenDor between two frames, not frames spent in it. The door has to
      // pass through another state before the next runner's opening adds one, and an opening under
      // way at the call is not counted.
      if (car->m_kCarSTatueType != last && car->m_kCarSTatueType == CarState::OpenDor) ++b.doorOpenings;
      last = car->m_kCarSTatueType;
      if (last == CarState::Drive) b.driveAt = f;
    }
    return b;
  }

  CarAnimation* car = nullptr;
  EndStriggle* finish = nullptr;
  Player* main = nullptr;
};

TEST_F(FinishTriggerTest, FinishersBoardInArrivalOrderAndTheCarDrivesHalfASecondAfterTheLast) {
  Player* a = Ai();
  Player* b = Ai();
  Player* c = Ai();
  Player* late = Ai();  // still on the route when the main runner finishes
  ListMainLast();
  late->transform().SetPosition({30, 0, 0});
  late->SetKAiThinkType(AIThinkType::RUN);
  PlayerTestPeer::SetTimer(*late, 100);

  for (Player* p : {a, b, c}) {
    Cross(*p);
    EXPECT_TRUE(p->m_bPrisonEnd);
    EXPECT_EQ(p->KAiThinkType(), AIThinkType::DANCE);
    EXPECT_TRUE(finish->NowEnterStatue(p->m_sRoleName));
  }
  Cross(*a);  // a second crossing lists the runner once more by name, never twice as finisher
  EXPECT_EQ(finish->m_kHaveStriggleName,
            (std::vector<std::string>{a->m_sRoleName, b->m_sRoleName, c->m_sRoleName, a->m_sRoleName}));
  // Rivals only gather and dance while the main runner is still out. The counter leaves 0 when the
  // main runner crosses, and that crossing also sends the first finisher.
  EXPECT_EQ(game->m_EndJumpInCarCount, 0);
  EXPECT_EQ(game->m_kGameStatue, GameStatueType::PLAY);
  EXPECT_TRUE(s.level->m_kEndOpenWallStriggle->activeSelf()) << "every finisher blows the end wall";

  Cross(*main);
  EXPECT_EQ(game->m_kGameStatue, GameStatueType::END);
  EXPECT_EQ(camera->m_followStatue, CameraFollowStatue::End);
  EXPECT_TRUE(main->m_kMainPlayerStopTouch);
  ASSERT_EQ(game->m_kEndPlayers.size(), 4u);
  EXPECT_EQ(game->m_kEndPlayers[0].Get(), a);
  EXPECT_EQ(game->m_kEndPlayers[3].Get(), main);
  EXPECT_EQ(game->m_EndJumpInCarCount, 1);
  EXPECT_EQ(a->KAiThinkType(), AIThinkType::WALK_JUMP_POS);
  EXPECT_EQ(b->KAiThinkType(), AIThinkType::DANCE) << "the others wait for their turn";
  EXPECT_TRUE(late->KAiPlayerStopThinkStatue()) << "an unfinished rival is frozen";
  // Taken after the crossing that freezes the rival, so any step it makes during the boarding
  // shows up in the comparison below.
  const Vector3 lateAt = late->transform().position();

  Boarding board = RunBoarding();
  EXPECT_EQ(board.landed, (std::vector<const Player*>{a, b, c, main}));
  EXPECT_EQ(board.doorOpenings, 4) << "the door opens for every runner at the jump point";
  // The main runner's crossing makes the counter 1, and each of the four runners adds one at the
  // jump point: 1 + 4 = 5.
  EXPECT_EQ(game->m_EndJumpInCarCount, 5) << "n + 1 once every finisher passed the jump point";
  ASSERT_GT(board.driveAt, 0);
  // Half a second is 25 frames. The tolerance of one and a half frames accepts 24 to 26, since
  // both events are only seen at frame ends.
  EXPECT_NEAR((board.driveAt - board.landedAt[main]) * kFrame, 0.5f, 1.5f * kFrame);
  EXPECT_EQ(late->transform().position(), lateAt);
  EXPECT_TRUE(late->gameObject().activeSelf());
  EXPECT_NEAR(car->RemainingDriveTime(), 4.0f, 2 * kFrame) << "the last landing loaded the full drive time";
}

// With no rival listed, the main runner is its own first finisher: its crossing moves the counter
// from 0 to 1 and sends it off, and its own pass of the jump point makes it 2.
TEST_F(FinishTriggerTest, TheMainRunnerAloneBoardsAtOnceAndItsLandingStartsTheDrive) {
  ListMainLast();
  Cross(*main);
  EXPECT_EQ(main->KNowRoleExcuteState(), RoleExcuteState::Walk_TO_JUMP_POS);
  EXPECT_EQ(game->m_EndJumpInCarCount, 1);
  Boarding board = RunBoarding();
  ASSERT_EQ(board.landed.size(), 1u);
  EXPECT_EQ(game->m_EndJumpInCarCount, 2);
  ASSERT_GT(board.driveAt, 0);
  EXPECT_NEAR((board.driveAt - board.landedAt[main]) * kFrame, 0.5f, 1.5f * kFrame);
}

TEST_F(FinishTriggerTest, ACaughtFinisherIsPassedOverSoTheCarStillLeaves) {
  Player* caught = Ai();
  Player* free = Ai();
  ListMainLast();
  Cross(*caught);
  Cross(*free);
  // Set after the crossing, so the runner is already a finisher and its turn has to be skipped,
  // and before the main runner's crossing, which hands out the first turn.
  caught->IsCatchStatue = true;  // a guard caught it while it danced at the finish
  Cross(*main);
  EXPECT_EQ(game->m_EndJumpInCarCount, 2) << "the caught finisher's turn is counted and passed";
  EXPECT_EQ(free->KAiThinkType(), AIThinkType::WALK_JUMP_POS);
  Boarding board = RunBoarding();
  EXPECT_EQ(board.landed, (std::vector<const Player*>{free, main}));
  // The skipped turn is 1 and the free rival's is 2. The free rival's pass makes 3 and sends the
  // main runner, whose own pass makes 4.
  EXPECT_EQ(game->m_EndJumpInCarCount, 4);
  EXPECT_GT(board.driveAt, 0);
  EXPECT_TRUE(caught->gameObject().activeSelf());
}

TEST_F(FinishTriggerTest, FinishersSwitchedOffArePassedOverSoTheCarStillLeaves) {
  Player* a = Ai();
  Player* b = Ai();
  ListMainLast();
  Cross(*a);
  Cross(*b);
  game->CloseAIClick();  // the debug panel's control switches every rival off
  Cross(*main);
  // Turns 1 and 2 belong to the inactive rivals and are passed at once, so the same crossing
  // reaches turn 3, the main runner's.
  EXPECT_EQ(game->m_EndJumpInCarCount, 3) << "both switched-off finishers' turns are counted and passed";
  Boarding board = RunBoarding();
  EXPECT_EQ(board.landed, (std::vector<const Player*>{a, b, main}));  // a and b were off already
  EXPECT_GT(board.driveAt, 0);
}

TEST_F(FinishTriggerTest, ARivalCrossingRightAfterTheMainRunnerStillBoards) {
  Player* first = Ai();
  Player* close = Ai();  // crosses in the step after the main runner's, frozen by its arrival
  ListMainLast();
  Cross(*first);
  Cross(*main);
  ASSERT_TRUE(close->KAiPlayerStopThinkStatue());
  // The phase is already END here, yet the crossing still appends the rival to the finishers. It
  // lands behind the main runner, and the car has to wait for it.
  Cross(*close);
  ASSERT_EQ(game->m_kEndPlayers.size(), 3u);
  EXPECT_EQ(game->m_kEndPlayers[2].Get(), close);
  EXPECT_FALSE(close->KAiPlayerStopThinkStatue()) << "a finisher is not frozen";
  Boarding board = RunBoarding();
  EXPECT_EQ(board.landed, (std::vector<const Player*>{first, main, close}));
  EXPECT_GT(board.driveAt, 0) << "the car leaves";
}

TEST_F(FinishTriggerTest, ARunnerAtTheJumpPointWithNobodyLeftToSendOnlyCounts) {
  ListMainLast();
  // Standing still keeps the runner inside the jump point, so the counter can only move through
  // this one entry, from 7 to 8.
  main->m_speed = 0;
  game->m_EndJumpInCarCount = 7;  // past the (empty) finisher list
  main->transform().SetPosition({-12, 0, 0});
  Frames(2);
  EXPECT_EQ(main->KNowRoleExcuteState(), RoleExcuteState::JUMPTOCAR);
  EXPECT_EQ(car->m_kCarSTatueType, CarState::OpenDor);
  EXPECT_EQ(game->m_EndJumpInCarCount, 8);
}

TEST_F(FinishTriggerTest, DisablingTheFinishEmptiesItsNameLists) {
  // The lists are filled by hand because only the name lookup and the clearing matter here, and
  // neither needs a runner.
  finish->m_kWaitPlayerNames = {"Ada"};
  finish->m_kHaveStriggleName = {"Bo"};
  EXPECT_TRUE(finish->NeedWaitStatu("Ada"));
  EXPECT_FALSE(finish->NeedWaitStatu("ada")) << "ordinal equality";
  finish->SetEnabled(false);
  EXPECT_TRUE(finish->m_kWaitPlayerNames.empty());
  EXPECT_TRUE(finish->m_kHaveStriggleName.empty());
}

}  // namespace

/*
 * Calls the GameEntrance controller directly on a built level and reads the effect on runners,
 * camera, screens and log. A FlowScene wakes the controller, which builds the level; a test then
 * sets the phase or runner states by hand, makes the call and checks at once, and just the wall
 * sequence ticks the engine. The phase in m_kGameStatue gates several calls, so it is put to PLAY
 * first where their effect is wanted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/flow/ArtLevelClone.h"
#include "game/props/CoverAi.h"
#include "game/triggers/HideCatchTriigle.h"
#include "game/ui/UIbase.h"
#include "tests/game/flow/flow_scene.h"

using engine::Vector3;

namespace {

// Reads the animation parameter, which tells that the panel was told to play its show animation
// and not merely switched on. The panel must carry an Animator, as the lookup result is
// dereferenced.
bool ShowFlag(const engine::Ref<engine::GameObject>& panel) {
  return panel->GetComponent<engine::Animator>()->GetBool("show");
}

// Collects the smoke that the level build hangs under a wall piece as its first child. It needs a
// finished build, and the raw pointers hold just until the level is rebuilt or destroyed.
std::vector<engine::GameObject*> Smoke(GameEntrance& g, bool startWall) {
  ArtLevelClone& art = *g.m_kGameSceneLv->m_kArtLevelClone;
  std::vector<engine::GameObject*> out;
  for (engine::Transform* piece : (startWall ? art.m_startboobWall : art.m_endBoobWall)->children())
    out.push_back(&piece->GetChild(0)->gameObject());
  return out;
}

int ActiveCount(const std::vector<engine::GameObject*>& objects) {
  int n = 0;
  for (const engine::GameObject* o : objects) n += o->activeSelf();
  return n;
}

// Both walls share the timed sequence; the case picks how it starts and which extra effects must
// appear or stay away. Two ticks of 0.1 s reach the 0.2 s mark at the second one, which splits the
// checks into before, at and after.
TEST(WallSequence, SmokeShakeAndWalkInComeAtTwoTenthsOfASecond) {
  struct Case {
    bool first;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.first ? "start wall" : "end wall");
    FlowScene s(1);
    GameEntrance& g = *s.game;
    Player& main = *g.m_kMainPlayer;
    engine::Transform& cam = s.camera->transform();
    const float camY = cam.position().y;
    engine::GameObject& opened = c.first ? *g.m_kGameSceneLv->m_kStartOpenWallStriggle
                                         : *g.m_kGameSceneLv->m_kEndOpenWallStriggle;
    const auto own = Smoke(g, c.first);
    const auto other = Smoke(g, !c.first);

    if (c.first) {
      g.UIStartGame();
      EXPECT_TRUE(main.m_kMainPlayerStopTouch) << "the start control halts the main runner";
    } else {
      g.ShowBoobWall(false);
    }
    EXPECT_TRUE(opened.activeSelf());
    EXPECT_EQ(ActiveCount(own), 0);

    s.engine.Tick(0.1f);
    EXPECT_EQ(ActiveCount(own), 0) << "not before 0.2 s";
    EXPECT_EQ(main.KNowRoleExcuteState(), RoleExcuteState::IDLE);
    EXPECT_EQ(cam.position().y, camY);

    s.engine.Tick(0.1f);
    EXPECT_EQ(ActiveCount(own), static_cast<int>(own.size()));
    EXPECT_EQ(ActiveCount(other), 0);
    EXPECT_EQ(main.KNowRoleExcuteState(), c.first ? RoleExcuteState::WALK_START_POS : RoleExcuteState::IDLE);

    // Ten ticks of 0.05 s cover the half second after the smoke appears. The peak is kept because
    // a shake swings back through the rest height, where a single sample could read zero.
    float largest = 0;
    for (int i = 0; i < 10; ++i) {
      s.engine.Tick(0.05f);
      largest = std::max(largest, std::fabs(cam.position().y - camY));
    }
    if (c.first)
      EXPECT_GT(largest, 0.01f) << "the start wall shakes the camera";
    else
      EXPECT_EQ(largest, 0.0f) << "the end wall does not";
  }
}

// Five calls leave two entries: repeats and null are dropped, and a repeated runner keeps the
// place of its first arrival. The order matters because boarding and ranking go by position in
// this list.
TEST(Transitions, AddVectoryTeamListsEachRunnerOnce) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  std::vector<Player*> ai = s.AiRunners();
  g.AddVectoryTeam(ai[1]);
  g.AddVectoryTeam(g.m_kMainPlayer);
  g.AddVectoryTeam(ai[1]);
  g.AddVectoryTeam(nullptr);
  g.AddVectoryTeam(g.m_kMainPlayer);
  ASSERT_EQ(g.m_kEndPlayers.size(), 2u);
  EXPECT_EQ(g.m_kEndPlayers[0], engine::Ref<Player>(ai[1]));
  EXPECT_EQ(g.m_kEndPlayers[1], g.m_kMainPlayer);
}

// The boarding counter doubles as the index of the next finisher in m_kEndPlayers. With the AI
// runner at index 0 and the main runner at 1, one call sends the AI runner, raises the counter to
// 1 and leaves the main runner idle. An empty list has no entry 0, so the counter stays at 0.
TEST(Transitions, ViectoryGamePlayJumpSendsTheNextFinisher) {
  enum class Finishers { MainOnly, AiFirst, Nobody };
  struct Case {
    const char* name;
    Finishers finishers;
    int countAfter;
  };
  const Case cases[] = {{"main only", Finishers::MainOnly, 1}, {"AI first", Finishers::AiFirst, 1},
                        {"nobody", Finishers::Nobody, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlowScene s(1);
    GameEntrance& g = *s.game;
    Player& main = *g.m_kMainPlayer;
    Player& ai = *s.AiRunners()[0];
    // Starting from DANCE makes the result visible: a dispatched AI runner turns to IDLE, an
    // untouched one keeps dancing.
    ai.ResetAnimatorState(RoleExcuteState::DANCE);
    if (c.finishers == Finishers::AiFirst) g.AddVectoryTeam(ai);
    if (c.finishers != Finishers::Nobody) g.AddVectoryTeam(main);
    engine::Debug::Sink().Clear();

    g.ViectoryGamePlayJump();
    EXPECT_EQ(g.m_EndJumpInCarCount, c.countAfter);
    switch (c.finishers) {
      case Finishers::MainOnly:
        EXPECT_EQ(main.KNowRoleExcuteState(), RoleExcuteState::Walk_TO_JUMP_POS);
        break;
      case Finishers::AiFirst:
        EXPECT_EQ(ai.KNowRoleExcuteState(), RoleExcuteState::IDLE);
        EXPECT_EQ(ai.KAiThinkType(), AIThinkType::WALK_JUMP_POS);
        EXPECT_EQ(main.KNowRoleExcuteState(), RoleExcuteState::IDLE);
        break;
      case Finishers::Nobody:
        EXPECT_TRUE(engine::Debug::Sink().Contains("no finisher at boarding index 0"));
        EXPECT_EQ(ai.KNowRoleExcuteState(), RoleExcuteState::DANCE);
        break;
    }
  }
}

// Arrival order is AI 0, AI 2, main, and the table shows it backwards: main, AI 2, AI 0. The
// finishers bring their own names, so the name pool is drawn on just for a row beyond them.
TEST(Transitions, ViectoryGameRanksTheLastArrivalFirst) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  std::vector<Player*> ai = s.AiRunners();
  g.AddVectoryTeam(ai[0]);
  g.AddVectoryTeam(ai[2]);
  g.AddVectoryTeam(g.m_kMainPlayer);
  const std::size_t poolBefore = s.ui->NowTurnAI_Name.size();

  g.ViectoryGame();
  EXPECT_TRUE(s.ui->endUI->activeSelf());
  EXPECT_TRUE(s.ui->winback->activeSelf());
  const std::vector<std::string> expected = {"Me", ai[2]->m_sRoleName, ai[0]->m_sRoleName};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s.ui->RankBase[i]->Name->text, expected[i]) << i;
  EXPECT_EQ(s.ui->rewardtext->text, "200");
  EXPECT_EQ(s.ui->NowTurnAI_Name.size(), poolBefore - 1) << "one filler row";
}

// Runners start from RUN and the phase from PLAY, so that the stop and the unchanged phase are
// real results and not leftovers of the build.
TEST(Transitions, FailGameStopsEveryRunnerAndShowsTheLostScreen) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  g.m_kGameStatue = GameStatueType::PLAY;
  for (const auto& p : g.m_kRolesPlayers) p->ResetAnimatorState(RoleExcuteState::RUN);

  g.FailGame();
  for (const auto& p : g.m_kRolesPlayers) {
    SCOPED_TRACE(p->gameObject().name());
    EXPECT_EQ(p->KNowRoleExcuteState(), RoleExcuteState::IDLE);
    if (p->m_kPlayerType == PlayerType::AI)
      EXPECT_TRUE(p->KAiPlayerStopThinkStatue());
    else
      EXPECT_TRUE(p->m_kMainPlayerStopTouch);
  }
  EXPECT_TRUE(s.ui->endUI->activeSelf());
  EXPECT_TRUE(s.ui->lostback->activeSelf());
  EXPECT_TRUE(ShowFlag(s.ui->lostback));
  EXPECT_FALSE(s.ui->winback->activeSelf());
  EXPECT_EQ(g.m_kGameStatue, GameStatueType::PLAY) << "the phase stays until the next build";
}

TEST(Transitions, FirstOpenAiThinkFreesOnlyTheAiRunners) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  for (const auto& p : g.m_kRolesPlayers) p->SetTouchControlState(true);
  g.FirstOpenAiThink();
  for (Player* ai : s.AiRunners()) EXPECT_FALSE(ai->KAiPlayerStopThinkStatue());
  EXPECT_TRUE(g.m_kMainPlayer->m_kMainPlayerStopTouch);
}

// The same request for true is made each time and the phase decides. One scene serves all steps,
// with PLAY ahead of END and of START, so the flag has to be lowered from true and not just left
// alone.
TEST(Transitions, SetSpecialRunStatueRaisesPlayingOnlyInPlay) {
  struct Case {
    GameStatueType phase;
    bool playing;
  };
  FlowScene s(1);
  GameEntrance& g = *s.game;
  for (const Case c : {Case{GameStatueType::PLAY, true}, Case{GameStatueType::END, false},
                       Case{GameStatueType::PLAY, true}, Case{GameStatueType::START, false}}) {
    g.m_kGameStatue = c.phase;
    g.SetSpecialRunStatue(true);
    for (const auto& p : g.m_kRolesPlayers)
      EXPECT_EQ(p->m_kPlayerAnmator->GetBool("playing"), c.playing) << ToString(c.phase);
  }
}

// Playing and CHANGE_LERP aim at the same point and differ in the stored mode alone, so both mode
// and point are compared.
TEST(Camera, SetGameStatuesPicksThePointOfTheMode) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  struct Case {
    CameraFollowStatue mode;
    engine::Ref<engine::Transform> point;
  };
  const Case cases[] = {{CameraFollowStatue::Playing, g.m_kMainPlayer->m_followTarget},
                        {CameraFollowStatue::End, g.m_kGameSceneLv->m_kCameraEndPoint},
                        {CameraFollowStatue::Start, g.m_kGameSceneLv->m_kCameraStartPoint},
                        {CameraFollowStatue::CHANGE_LERP, g.m_kMainPlayer->m_followTarget}};
  for (const Case& c : cases) {
    g.SetGameStatues(c.mode);
    EXPECT_EQ(s.camera->m_followStatue, c.mode) << ToString(c.mode);
    EXPECT_EQ(s.camera->followPoint, c.point) << ToString(c.mode);
    EXPECT_TRUE(s.camera->m_bCloseCameraMove);
  }
}

// The call toggles between two targets on the main runner. It must leave the point alone in Start,
// the mode after a build, and in End; two calls while Playing lead to the second target and back.
TEST(Camera, ChangeCameraViewOnlyWhilePlaying) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  Player& main = *g.m_kMainPlayer;

  g.ChangeCameraView();
  EXPECT_EQ(s.camera->m_followStatue, CameraFollowStatue::Start);
  EXPECT_EQ(s.camera->followPoint, g.m_kGameSceneLv->m_kCameraStartPoint);

  g.SetGameStatues(CameraFollowStatue::End);
  g.ChangeCameraView();
  EXPECT_EQ(s.camera->followPoint, g.m_kGameSceneLv->m_kCameraEndPoint);

  g.SetGameStatues(CameraFollowStatue::Playing);
  g.ChangeCameraView();
  EXPECT_EQ(s.camera->followPoint, main.m_followTarget_plus);
  g.ChangeCameraView();
  EXPECT_EQ(s.camera->followPoint, main.m_followTarget);
  EXPECT_EQ(s.camera->m_followStatue, CameraFollowStatue::Playing);
}

// Progress is the x distance from the start mark divided by the 40 units of the race, without sign
// and capped at 1. At x -10 that is 10 / 40 = 0.25; at x 8 it is 8 / 40 = 0.2; at x -55 it is
// 1.375, capped to 1. The main runner's fraction goes to the bar, an AI runner's to its marker.
TEST(Progress, FractionIsAbsoluteClampedAndOnlyInPlay) {
  // Race marks of Level1: start at x 0, finish at x -40.
  struct Case {
    const char* name;
    GameStatueType phase;
    bool ai;         // AI runner id 2 (marker 1), else the main runner
    float x;         // runner's world x
    float expected;  // bar value or marker fraction; -1: unchanged
  };
  const Case cases[] = {
      {"a quarter", GameStatueType::PLAY, false, -10, 0.25f},
      {"at the finish", GameStatueType::PLAY, false, -40, 1.0f},
      {"beyond the finish", GameStatueType::PLAY, false, -55, 1.0f},
      {"behind the start", GameStatueType::PLAY, false, 8, 0.2f},
      {"AI halfway", GameStatueType::PLAY, true, -20, 0.5f},
      {"AI beyond", GameStatueType::PLAY, true, -90, 1.0f},
      {"before the first touch", GameStatueType::START, false, -10, -1},
      {"after the finish", GameStatueType::END, false, -10, -1},
      {"AI after the finish", GameStatueType::END, true, -20, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlowScene s(1);
    GameEntrance& g = *s.game;
    Player& runner = c.ai ? *s.AiRunners()[1] : *g.m_kMainPlayer;
    ASSERT_EQ(runner.m_IPlayerId, c.ai ? 2 : 0);
    // Markers are counted from 0 and AI ids from 1, so id 2 owns marker 1. It is also read in the
    // main runner's cases, where it must not move.
    engine::RectTransform& marker = *s.Marker(1)->GetComponent<engine::RectTransform>();
    Vector3 p = runner.transform().position();
    runner.transform().SetPosition({c.x, p.y + 3, p.z - 2});  // only x counts
    g.m_kGameStatue = c.phase;

    EXPECT_FLOAT_EQ(g.TotalGameLevelDistance(), 40.0f);
    // The raw distance ignores the phase; the gate sits in UpdateSlider.
    EXPECT_FLOAT_EQ(g.GetPlayerHaveRunDistance(runner.m_IPlayerId), std::fabs(c.x));
    g.UpdateSlider(runner);
    const float bar = s.ui->ThisSlider->value();
    const float markerX = marker.anchoredPosition.x;
    if (c.expected < 0) {
      EXPECT_EQ(bar, 0.0f);
      EXPECT_EQ(markerX, 0.0f);
    } else if (c.ai) {
      EXPECT_NEAR(markerX, c.expected * UIcontrol::kMarkerTravel, 1e-3f);
      EXPECT_EQ(marker.anchoredPosition.y, 0.0f);
      EXPECT_EQ(bar, 0.0f);
    } else {
      EXPECT_NEAR(bar, c.expected, 1e-6f);
      EXPECT_EQ(markerX, 0.0f);
    }
  }
}

// An id that no runner has reads as distance 0. Without race marks the total is 0 as well, and the
// bar must stay at 0 although the phase is PLAY and the runner has moved. Three updates yield one
// log message, not three.
TEST(Progress, UnknownRunnerAndMissingRaceMarksReadZero) {
  FlowScene s(1);
  EXPECT_EQ(s.game->GetPlayerHaveRunDistance(42), 0.0f);

  FlowScene bare(4);  // Level0 has no race marks
  GameEntrance& g = *bare.game;
  g.m_kGameStatue = GameStatueType::PLAY;
  engine::Debug::Sink().Clear();
  g.m_kMainPlayer->transform().SetPosition({-10, 0, 0});
  for (int i = 0; i < 3; ++i) g.UpdateSlider(g.m_kMainPlayer);
  EXPECT_EQ(g.TotalGameLevelDistance(), 0.0f);
  EXPECT_EQ(bare.ui->ThisSlider->value(), 0.0f);
  EXPECT_EQ(engine::Debug::Sink().Count("lacks its race marks"), 1u);
}

// The lookup takes the first live entry of m_kRolesPlayers with the asked id. The steps change
// positions, ids, list order, list content and marks in turn, so a remembered result that misses
// one kind of change shows up as a wrong number.
TEST(Progress, DistancesFollowTheRunnersAndMarksBetweenReads) {
  // Every runner reads these every physics step: each read must see whatever changed since the
  // last one, with or without a change to what the scene holds.
  FlowScene s(1);
  GameEntrance& g = *s.game;
  const std::vector<Player*> ai = s.AiRunners();
  ASSERT_GE(ai.size(), 3u);
  Player& a = *ai[0];
  Player& b = *ai[1];
  Player& c = *ai[2];
  auto placeX = [](Player& p, float x) {
    const Vector3 at = p.transform().position();
    p.transform().SetPosition({x, at.y, at.z});
  };
  // Finds a runner by address, since ids are duplicated on purpose below. A runner that is not
  // listed gives the list size, which is no valid index.
  auto slot = [&](const Player& p) {
    for (std::size_t i = 0; i < g.m_kRolesPlayers.size(); ++i)
      if (g.m_kRolesPlayers[i].Get() == &p) return i;
    return g.m_kRolesPlayers.size();
  };
  placeX(a, -4);
  placeX(b, -8);
  placeX(c, -12);
  const int id = b.m_IPlayerId, idA = a.m_IPlayerId;
  ASSERT_LT(slot(a), slot(b));
  ASSERT_LT(slot(b), slot(c));
  EXPECT_FLOAT_EQ(g.GetPlayerHaveRunDistance(id), 8.0f);

  placeX(b, -9);
  EXPECT_FLOAT_EQ(g.GetPlayerHaveRunDistance(id), 9.0f) << "moved";
  c.m_IPlayerId = id;
  EXPECT_FLOAT_EQ(g.GetPlayerHaveRunDistance(id), 9.0f) << "a duplicate id later in the list";
  a.m_IPlayerId = id;
  EXPECT_FLOAT_EQ(g.GetPlayerHaveRunDistance(id), 4.0f) << "a duplicate id earlier in the list";
  a.m_IPlayerId = idA;
  std::swap(g.m_kRolesPlayers[slot(b)], g.m_kRolesPlayers[slot(c)]);
  EXPECT_FLOAT_EQ(g.GetPlayerHaveRunDistance(id), 12.0f) << "entries swapped";

  // The entry stays in the list but its Ref reads null, so the lookup has to step over it and
  // reach b at 9. The reference c must not be used from here on.
  s.engine.scene().DestroyImmediate(&c.gameObject());
  EXPECT_FLOAT_EQ(g.GetPlayerHaveRunDistance(id), 9.0f) << "the first one destroyed";
  a.m_IPlayerId = id;
  g.m_kRolesPlayers.insert(g.m_kRolesPlayers.begin(), engine::Ref<Player>(&a));
  EXPECT_FLOAT_EQ(g.GetPlayerHaveRunDistance(id), 4.0f) << "one added in front";

  // Level1's marks: start at x 0, finish at x -40.
  engine::Transform& start = *g.m_kGameSceneLv->m_kGameLevelPointion[0];
  // Runner a stands at x -4. With the start at -2 its distance is 2 and the race is 40 - 2 = 38
  // long; with the finish mark in the start's place the distance is |-4 + 40| = 36 and the length
  // 0.
  start.SetPosition(start.position() + Vector3(-2, 0, 0));
  EXPECT_FLOAT_EQ(g.GetPlayerHaveRunDistance(id), 2.0f) << "start mark moved";
  EXPECT_FLOAT_EQ(g.TotalGameLevelDistance(), 38.0f);
  g.m_kGameSceneLv->m_kGameLevelPointion[0] = g.m_kGameSceneLv->m_kGameLevelPointion[1];
  EXPECT_FLOAT_EQ(g.GetPlayerHaveRunDistance(id), 36.0f) << "start mark replaced";
  EXPECT_FLOAT_EQ(g.TotalGameLevelDistance(), 0.0f);
}

// An effect counts as free when its object is inactive. Reuse hands back the same object without
// switching it on, so the caller has to do that; the pool grows when no entry is free.
TEST(Effects, DisappearEffectPoolReusesInactiveEffects) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  engine::Ref<engine::GameObject> first = g.GetPlayerDisapperEffecy();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name(), "WhiteSmokeExplosion");
  EXPECT_EQ(first->transform().parent(), nullptr);
  ASSERT_TRUE(first->activeSelf()) << "a fresh effect is handed out as built";

  engine::Ref<engine::GameObject> second = g.GetPlayerDisapperEffecy();
  EXPECT_NE(second, first) << "all pooled effects are in use: a new one";
  EXPECT_EQ(g.m_kPlayerDisappearEffects.size(), 2u);

  first->SetActive(false);
  EXPECT_EQ(g.GetPlayerDisapperEffecy(), first);
  EXPECT_FALSE(first->activeSelf()) << "returned still inactive";
  EXPECT_EQ(g.m_kPlayerDisappearEffects.size(), 2u);

  // The pool outlives the level.
  g.InitLevel();
  EXPECT_EQ(g.GetPlayerDisapperEffecy(), first);
}

TEST(Debug, ControllerDebugOperations) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  Player& main = *g.m_kMainPlayer;

  g.ChangeMainPlayerBody();
  EXPECT_EQ(g.m_RoleBodyId, 2);
  EXPECT_EQ(main.m_iBodyId, 2);
  EXPECT_TRUE(main.m_Bodys[2]->activeSelf());
  EXPECT_FALSE(main.m_Bodys[1]->activeSelf());
  g.ChangeMainPlayerBody();
  EXPECT_EQ(main.m_iBodyId, 1);

  // The AI runners may have been built with either body; the call must bring them to the main
  // runner's current one, which is 1 again after the two changes.
  g.MatchAiAndMainPlayerBody();
  for (Player* ai : s.AiRunners()) {
    EXPECT_EQ(ai->m_iBodyId, 1);
    EXPECT_TRUE(ai->m_Bodys[1]->activeSelf());
  }

  const bool job = main.isCreateJobPolice;
  g.CreateJobPolice();
  EXPECT_EQ(main.isCreateJobPolice, !job);

  engine::GameObject& red = s.ui->m_redImage->gameObject();
  const bool shown = red.activeSelf();
  g.ShowRedEffect();
  EXPECT_EQ(red.activeSelf(), !shown);
  g.ShowRedEffect();
  EXPECT_EQ(red.activeSelf(), shown);

  g.CloseAIClick();
  for (Player* ai : s.AiRunners()) EXPECT_FALSE(ai->gameObject().activeSelf());
  EXPECT_TRUE(main.gameObject().activeSelf());
}

// Dirties what a played round leaves behind, then expects the built state back. References taken
// before the call are used after it, which works because the reset keeps the level's objects
// instead of building new ones as InitLevel does.
TEST(Transitions, ResetBeginGameRestartsTheBuiltLevel) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  Player& main = *g.m_kMainPlayer;
  const Vector3 born = main.transform().localPosition();
  main.transform().SetLocalPosition(born + Vector3(-7, 0, 0));
  main.IsCatchStatue = true;
  g.AddVectoryTeam(main);
  HideCatchTriigle& spot = *g.KHideCatchTriigle()[0];
  spot.m_kHaveStriggleName = {"Ann"};
  spot.m_kWaitPlayerNames = {"Bob"};
  CoverAi& cover = *g.m_kCoverAis[0];
  cover.PlayAnimation(CoverStatue::OPEN);
  s.ui->endUI->SetActive(true);

  g.ResetBeginGame();
  EXPECT_TRUE(g.m_kEndPlayers.empty());
  EXPECT_TRUE(spot.m_kHaveStriggleName.empty());
  EXPECT_TRUE(spot.m_kWaitPlayerNames.empty());
  EXPECT_EQ(cover.m_CoverStatue, CoverStatue::CLOSE);
  // Read without a frame in between: the Close state has to be current at once.
  EXPECT_TRUE(cover.m_CoverAnimator->GetCurrentAnimatorStateInfo(0).IsName("Close"));
  EXPECT_FALSE(main.IsCatchStatue);
  EXPECT_EQ(main.transform().localPosition(), born);
  EXPECT_FALSE(s.ui->endUI->activeSelf());
}

}  // namespace

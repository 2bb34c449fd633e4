/*
 * Checks what the level build leaves behind: runners, camera, car, covers, triggers and labels
 * after the wake, after a rebuild, and with faulty or missing templates. Constructing a FlowScene
 * runs one build, since the controller builds when it wakes; later builds come from InitLevel or
 * from the UI's resetgame. A rebuild switches old objects off at once and destroys them at the end
 * of the frame, so old references are looked at both before and after frames have run.
 */
#include <gtest/gtest.h>

#include "tests/support/expect_vector.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "game/flow/ArtLevelClone.h"
#include "game/flow/IDdata.h"
#include "game/flow/PlayerManager.h"
#include "game/props/CarAnimation.h"
#include "game/props/CoverAi.h"
#include "game/triggers/CorverOpenTriggle.h"
#include "sdk/local_ad_mediation.h"
#include "sdk/services.h"
#include "tests/game/flow/flow_scene.h"

using engine::Vector3;

namespace {
using test_support::ExpectNear;

// There are four templates and the stored number wraps around them: 4 gives 0 and 5 gives 1. A
// plain C++ remainder would keep the sign, -3 % 4 being -3, so a negative number has to be lifted
// into the range: -3 + 4 = 1. The label shows the template index, not the stored number.
TEST(LevelAssembly, StoredLevelPicksTemplateAndLabel) {
  struct Case {
    int stored;
    int templateIndex;
    const char* root;
    const char* label;
  };
  const Case cases[] = {
      {1, 1, "Level1", "Level 1"}, {2, 2, "Level2", "Level 2"}, {3, 3, "Level3", "Level 3"},
      {4, 0, "Level0", "Level 0"}, {5, 1, "Level1", "Level 1"},
      // A damaged negative value still names a template instead of "Level/Level-3".
      {-3, 1, "Level1", "Level 1"},
  };
  for (const Case& c : cases) {
    // The scene wakes with level 0 stored, so the build under test is the explicit InitLevel that
    // follows the new number.
    FlowScene s(0);
    engine::PlayerPrefs::SetInt("NowLevel", c.stored);
    s.game->InitLevel();
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    EXPECT_EQ(s.game->m_iGameLevel, c.templateIndex);
    ASSERT_TRUE(s.game->m_kGameSceneLv);
    EXPECT_EQ(s.game->m_kGameSceneLv->gameObject().name(), c.root);
    EXPECT_EQ(s.game->m_kGameSceneLv->transform().parent(), &s.game->transform());
    EXPECT_EQ(s.ui->leveltext->text, c.label);
    EXPECT_EQ(s.game->m_kGameStatue, GameStatueType::START);
  }
}

// Neither level nor money is stored here, so the texts come from the defaults used for absent
// preferences.
TEST(LevelAssembly, FreshInstallationBuildsLevelOne) {
  FlowScene s(-1);
  EXPECT_EQ(s.game->m_iGameLevel, 1);
  EXPECT_EQ(s.ui->leveltext->text, "Level 1");
  EXPECT_EQ(s.ui->moneytext->text, "0");
}

// The list holds the AI runners first and the main runner last. AI runner k is named after its
// index k, has id k + 1 and stands 1.5 * (k + 1) along x from the spawn point: 1.5, 3 and 4.5. Id
// 0 and the spawn point itself belong to the main runner.
TEST(LevelAssembly, AiRunnersStandInARowWithNamesAndIds) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  const Vector3 spawn = s.InLevel("Spawn")->transform().position();

  ASSERT_EQ(g.m_iRoleCount, 3);
  ASSERT_EQ(g.m_kRolesPlayers.size(), 4u);
  std::set<std::string> names;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("AI runner " + std::to_string(k));
    Player& ai = *g.m_kRolesPlayers[static_cast<std::size_t>(k)];
    EXPECT_EQ(ai.gameObject().name(), std::to_string(k));
    EXPECT_EQ(ai.m_IPlayerId, k + 1);
    EXPECT_EQ(ai.m_kPlayerType, PlayerType::AI);
    EXPECT_EQ(ai.transform().parent(), &s.Find("Roles")->transform());
    ExpectNear(ai.transform().position(), spawn + Vector3(1.5f * static_cast<float>(k + 1), 0, 0), "row position");
    ExpectNear(ai.transform().localEulerAngles(), Vector3(0, 90, 0), "spawn angles");
    EXPECT_TRUE(ai.m_iBodyId == 1 || ai.m_iBodyId == 2) << ai.m_iBodyId;
    EXPECT_EQ(ai.m_kMainPlayer, g.m_kMainPlayer);
    EXPECT_EQ(ai.m_kGameEntrance, engine::Ref<GameEntrance>(g));
    EXPECT_TRUE(ai.gameObject().activeSelf());
    EXPECT_FALSE(ai.m_sRoleName.empty());
    names.insert(ai.m_sRoleName);
    EXPECT_TRUE(s.Marker(k)->activeSelf());
  }
  EXPECT_EQ(names.size(), 3u) << "names drawn from the pool are not repeated";
  EXPECT_EQ(s.ui->NowTurnAI_Name.size(), s.ui->AI_Names.size() - 3);
  for (int k = 3; k < 6; ++k) EXPECT_FALSE(s.Marker(k)->activeSelf()) << "marker " << k;

  Player& main = *g.m_kRolesPlayers.back();
  EXPECT_EQ(g.m_kMainPlayer, engine::Ref<Player>(main));
  EXPECT_EQ(main.m_IPlayerId, 0);
  EXPECT_EQ(main.m_iBodyId, 1);
  EXPECT_EQ(main.m_sRoleName, "Me");
  ExpectNear(main.transform().position(), spawn, "main runner spawn");
  EXPECT_EQ(main.KNowRoleExcuteState(), RoleExcuteState::IDLE);
  EXPECT_EQ(g.m_EndJumpInCarCount, 0);
}

// Stored level 4 wraps to template 0. The absent parts have to end as empty lists or null
// references, and the steps after them still run, down to the wall smoke and the camera.
TEST(LevelAssembly, LevelWithoutAiOrOptionalPartsStillBuilds) {
  // Template 0: no AI runners, no route points, no race marks, no car, no covers, and a start
  // wall without pieces.
  FlowScene s(4);
  GameEntrance& g = *s.game;
  ASSERT_TRUE(g.m_kGameSceneLv);
  ASSERT_EQ(g.m_kRolesPlayers.size(), 1u);
  EXPECT_EQ(g.m_kRolesPlayers[0], g.m_kMainPlayer);
  for (int k = 0; k < 6; ++k) EXPECT_FALSE(s.Marker(k)->activeSelf()) << "marker " << k;
  EXPECT_FALSE(g.m_kEscapeCarAnimation);
  EXPECT_TRUE(s.Find("Cars")->transform().children().empty());
  EXPECT_TRUE(g.m_kCoverAis.empty());
  EXPECT_TRUE(g.m_kHideCatchTriigle.empty());
  EXPECT_TRUE(g.m_kPoliceTriggleList.empty());
  EXPECT_TRUE(g.m_kMainPlayer->RoutePoints().empty());

  // The end wall got its smoke although the start wall has no pieces.
  engine::Transform& endWall = *g.m_kGameSceneLv->m_kArtLevelClone->m_endBoobWall;
  ASSERT_EQ(endWall.childCount(), 2);
  for (engine::Transform* piece : endWall.children()) {
    ASSERT_EQ(piece->childCount(), 1);
    EXPECT_EQ(piece->GetChild(0)->gameObject().name(), "Smoke_trill");
    EXPECT_FALSE(piece->GetChild(0)->gameObject().activeSelf());
  }
  // The camera still goes to the start view.
  EXPECT_EQ(s.camera->m_followStatue, CameraFollowStatue::Start);
  EXPECT_EQ(s.camera->followPoint, g.m_kGameSceneLv->m_kCameraStartPoint);
}

// The log is not cleared after the scene is built, so the first count covers the build at wake and
// the second covers both builds. The missing child leaves KendStriggle null, while runners, car,
// covers, smoke and camera come out as usual.
TEST(LevelAssembly, AFaultyStepStopsAloneAndTheRestIsBuilt) {
  // Level3's trigger root lacks "EndTriggle": the trigger look-ups stop, nothing else does.
  FlowScene s(3);
  GameEntrance& g = *s.game;
  EXPECT_EQ(engine::Debug::Sink().Count("has no child 'EndTriggle'"), 1u);
  EXPECT_FALSE(g.KendStriggle());
  EXPECT_EQ(g.m_kRolesPlayers.size(), 4u);
  EXPECT_TRUE(g.m_kEscapeCarAnimation);
  EXPECT_EQ(g.m_kCoverAis.size(), 1u);
  EXPECT_EQ(g.m_kGameSceneLv->m_kArtLevelClone->m_endBoobWall->GetChild(0)->childCount(), 1);
  EXPECT_EQ(s.camera->m_followStatue, CameraFollowStatue::Start);
  // Built again, the same fault of the same trigger root is not logged again; the build is the same.
  g.InitLevel();
  EXPECT_EQ(engine::Debug::Sink().Count("has no child 'EndTriggle'"), 1u);
  EXPECT_FALSE(g.KendStriggle());
  EXPECT_EQ(g.m_kRolesPlayers.size(), 4u);
  EXPECT_TRUE(g.m_kEscapeCarAnimation);
}

TEST(LevelAssembly, MissingLevelTemplateIsATemplateFaultNotACrash) {
  FlowScene s(1);
  // Held to watch the old objects: right after the failed build they still exist, switched off,
  // and after a frame the level's reference reads null.
  std::vector<engine::Ref<Player>> old = s.game->m_kRolesPlayers;
  engine::Ref<GameSceneLevel> oldLevel = s.game->m_kGameSceneLv;
  // UseAssets also empties the resource cache; otherwise the level template loaded at wake could
  // be served from there.
  FlowScene::UseAssets(FlowFixtures("NoLevel"));
  engine::Debug::Sink().Clear();

  s.game->InitLevel();
  EXPECT_TRUE(engine::Debug::Sink().Contains("template fault: level template 'Level/Level1'"));
  EXPECT_FALSE(s.game->m_kGameSceneLv);
  EXPECT_FALSE(s.game->m_kMainPlayer);
  EXPECT_TRUE(s.game->m_kRolesPlayers.empty());
  EXPECT_EQ(s.ui->leveltext->text, "Level 1");
  for (const auto& p : old) EXPECT_FALSE(p->gameObject().activeSelf());
  EXPECT_FALSE(oldLevel->gameObject().activeSelf());

  // The game goes on: frames run, and the services see no level without faulting.
  s.Frames(3);
  EXPECT_FALSE(oldLevel);
  for (const engine::Transform* child : s.Find("Roles")->transform().children())
    EXPECT_FALSE(child->gameObject().activeSelf());
  // With no runners listed, even the main runner's id 0 is unknown and reads 0.
  EXPECT_EQ(s.game->GetPlayerHaveRunDistance(0), 0.0f);
}

// The finish list and boarding counter are filled first, so that the rebuild has leftovers to
// clear. New objects are compared with old ones before a frame runs, while the old ones still
// exist; the parents hold both sets then, so active children are counted instead of all.
TEST(LevelAssembly, RebuildLeavesNothingOfThePreviousLevel) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  std::vector<engine::Ref<Player>> old = g.m_kRolesPlayers;
  engine::Ref<GameSceneLevel> oldLevel = g.m_kGameSceneLv;
  engine::Ref<CarAnimation> oldCar = g.m_kEscapeCarAnimation;
  std::vector<engine::Ref<CoverAi>> oldCovers = g.m_kCoverAis;
  g.AddVectoryTeam(g.m_kMainPlayer);
  g.m_EndJumpInCarCount = 2;

  engine::PlayerPrefs::SetInt("NowLevel", 2);
  g.InitLevel();
  ASSERT_EQ(g.m_kRolesPlayers.size(), 4u);
  for (const auto& p : old) {
    EXPECT_FALSE(p->gameObject().activeSelf());
    for (const auto& now : g.m_kRolesPlayers) EXPECT_NE(now, p);
  }
  EXPECT_TRUE(g.m_kEndPlayers.empty());
  EXPECT_TRUE(g.m_kPolices.empty());
  EXPECT_EQ(g.m_EndJumpInCarCount, 0);
  EXPECT_NE(g.m_kGameSceneLv, oldLevel);
  EXPECT_FALSE(oldLevel->gameObject().activeSelf());
  EXPECT_FALSE(oldCar->gameObject().activeSelf());
  for (const auto& c : oldCovers) EXPECT_FALSE(c->gameObject().activeSelf());
  EXPECT_NE(g.m_kEscapeCarAnimation, oldCar);

  // Only the new level's objects are active under the parents.
  for (const char* parent : {"Roles", "Cars", "Covers"}) {
    int active = 0;
    for (const engine::Transform* child : s.Find(parent)->transform().children()) active += child->gameObject().activeSelf();
    EXPECT_EQ(active, std::string(parent) == "Roles" ? 4 : 1) << parent;
  }
  // The old objects are gone at the end of the frame; the new names come from a fresh pool.
  s.Frames(1);
  for (const auto& p : old) EXPECT_FALSE(p);
  EXPECT_FALSE(oldLevel);
  EXPECT_EQ(s.ui->NowTurnAI_Name.size(), s.ui->AI_Names.size() - 3);
}

TEST(LevelAssembly, RetryAfterALossInPlayStartsTheRebuiltLevelAfresh) {
  // Lost mid-race with every mark moved, then retried: into the same level (three rivals) and,
  // with the stored level changed meanwhile, into one without rivals.
  struct Case {
    const char* name;
    int storedAtRetry;
    int rivals;
  };
  for (const Case c : {Case{"same level", 1, 3}, Case{"level without rivals", 4, 0}}) {
    SCOPED_TRACE(c.name);
    FlowScene s(1);
    GameEntrance& g = *s.game;
    UIcontrol& ui = *s.ui;
    ui.startgame();
    ui.GameUI->SetActive(true);
    g.m_kGameStatue = GameStatueType::PLAY;
    // The runners are spread 6 units apart in list order, which puts the AI runners at x -6, -12
    // and -18 and the main runner, last in the list, at -24. On the 40-unit race the bar then
    // reads 24 / 40 = 0.6 and the markers stand at 0.15, 0.3 and 0.45 of their travel.
    float x = -6;
    for (const auto& p : g.m_kRolesPlayers) {
      p->transform().SetPosition({x, 0, 0});
      x -= 6;
      g.UpdateSlider(p);
    }
    ASSERT_GT(ui.ThisSlider->value(), 0.0f);
    for (int k = 0; k < 3; ++k)
      ASSERT_GT(s.Marker(k)->GetComponent<engine::RectTransform>()->anchoredPosition.x, 0.0f) << "marker " << k;

    g.FailGame();
    // Sixty frames of 0.02 s let 1.2 s pass on the lost screen, so the retry does not come in the
    // same instant as the loss.
    s.Frames(60);
    ASSERT_TRUE(ui.lostback->activeSelf());
    engine::PlayerPrefs::SetInt("NowLevel", c.storedAtRetry);
    ui.resetgame();

    // Checked at once and again after frames have run: nothing moves the bar before the first touch.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "after the rebuild" : "frames later");
      EXPECT_EQ(g.m_kGameStatue, GameStatueType::START);
      EXPECT_EQ(ui.ThisSlider->value(), 0.0f);
      ASSERT_EQ(s.AiRunners().size(), static_cast<std::size_t>(c.rivals));
      // All six markers are checked, hidden ones too: in the level without rivals no runner is
      // left to move a marker back, so the retry itself has to put them at 0.
      for (int k = 0; k < 6; ++k) {
        engine::GameObject& marker = *s.Marker(k);
        EXPECT_EQ(marker.activeSelf(), k < c.rivals) << "marker " << k;
        const engine::Vector2 at = marker.GetComponent<engine::RectTransform>()->anchoredPosition;
        EXPECT_EQ(at.x, 0.0f) << "marker " << k;
        EXPECT_EQ(at.y, 0.0f) << "marker " << k;
      }
      for (const auto& p : g.m_kRolesPlayers) EXPECT_EQ(p->KNowRoleExcuteState(), RoleExcuteState::IDLE);
      EXPECT_FALSE(ui.lostback->activeSelf());
      EXPECT_TRUE(ui.startUI->activeSelf());
      EXPECT_EQ(s.camera->m_followStatue, CameraFollowStatue::Start);
      // Runs 0.6 s before the second pass, time in which a late progress update could still move
      // the bar or a marker.
      s.Frames(30);
    }
  }
}

// The car and the cover are separate objects built at placeholders in the level: each takes its
// placeholder's position and rotation and hangs under its own parent in the scene, while the
// placeholder stays switched off. Openers are matched to covers by id, so CoverOpen7 gets the
// cover built for Cover7.
TEST(LevelAssembly, LinksTriggersHideSpotsCoversAndCar) {
  FlowScene s(1);
  GameEntrance& g = *s.game;

  ASSERT_TRUE(g.KendStriggle());
  EXPECT_EQ(g.KendStriggle()->gameObject().name(), "EndTriggle");
  ASSERT_TRUE(g.KEndJumpToCarPositionTra());
  EXPECT_EQ(g.KEndJumpToCarPositionTra()->gameObject().name(), "JumpToCarTriggle");

  ASSERT_EQ(g.KHideCatchTriigle().size(), 2u) << "the object without a hide spot is skipped";
  EXPECT_EQ(g.KHideCatchTriigle()[0]->gameObject().name(), "Hide0");
  EXPECT_EQ(g.KHideCatchTriigle()[1]->gameObject().name(), "Hide1");

  ASSERT_EQ(g.m_kPoliceTriggleList.size(), 2u) << "inactive zones are gathered too";
  EXPECT_EQ(g.m_kPoliceTriggleList[0]->gameObject().name(), "Zone");
  EXPECT_EQ(g.m_kPoliceTriggleList[1]->gameObject().name(), "Inner");

  // Guard posts and the car placeholder were hidden when the level woke.
  EXPECT_FALSE(s.InLevel("Art/Posts/Post0")->activeSelf());
  EXPECT_FALSE(s.InLevel("Art/CarSpot")->activeSelf());

  engine::Transform& carSpot = s.InLevel("Art/CarSpot")->transform();
  ASSERT_TRUE(g.m_kEscapeCarAnimation);
  engine::Transform& car = g.m_kEscapeCarAnimation->transform();
  EXPECT_EQ(car.parent(), &s.Find("Cars")->transform());
  ExpectNear(car.position(), carSpot.position(), "car position");
  ExpectNear(car.eulerAngles(), carSpot.eulerAngles(), "car rotation");

  ASSERT_EQ(g.m_kCoverAis.size(), 1u);
  CoverAi& cover = *g.m_kCoverAis[0];
  engine::GameObject& placeholder = *s.InLevel("Art/Covers/Cover7");
  EXPECT_FALSE(placeholder.activeSelf());
  EXPECT_TRUE(cover.gameObject().activeSelf());
  EXPECT_EQ(cover.transform().parent(), &s.Find("Covers")->transform());
  ExpectNear(cover.transform().position(), placeholder.transform().position(), "cover position");
  ExpectNear(cover.transform().eulerAngles(), placeholder.transform().eulerAngles(), "cover rotation");
  EXPECT_EQ(s.InLevel("Triggles/CoverOpen7")->GetComponent<CorverOpenTriggle>()->m_CoverAi, engine::Ref<CoverAi>(cover));
  EXPECT_FALSE(s.InLevel("Triggles/CoverOpen8")->GetComponent<CorverOpenTriggle>()->m_CoverAi)
      << "an opener with another id is not linked";

  // Every wall piece holds its smoke, switched off.
  for (const char* wall : {"Art/StartWall", "Art/EndWall"})
    for (engine::Transform* piece : s.InLevel(wall)->transform().children()) {
      ASSERT_EQ(piece->childCount(), 1) << wall;
      EXPECT_FALSE(piece->GetChild(0)->gameObject().activeSelf());
    }
}

// No frame is run, so the camera must have been placed during the build and not by the follower's
// later movement.
TEST(LevelAssembly, CameraStartsAtTheStartPointAndFollowsTheMainRunner) {
  FlowScene s(1);
  GameEntrance& g = *s.game;
  engine::Transform& start = *g.m_kGameSceneLv->m_kCameraStartPoint;
  engine::Transform& cam = engine::Camera::main()->transform();
  ExpectNear(cam.position(), start.position(), "camera placed on the start point");
  EXPECT_EQ(s.camera->m_kMainPlayer, g.m_kMainPlayer);
  EXPECT_EQ(s.camera->m_followStatue, CameraFollowStatue::Start);
  EXPECT_EQ(s.camera->followPoint, g.m_kGameSceneLv->m_kCameraStartPoint);
  EXPECT_TRUE(s.camera->m_bCloseCameraMove) << "the move to the start point runs";
}

TEST(LevelAssembly, WakeWithoutInstalledServicesStartsTheSdksThenBuilds) {
  // A new engine has no SDK installed: the services fall back to local stand-ins, which must not
  // crash the wake.
  FlowScene s(1);
  EXPECT_TRUE(s.game->m_kGameSceneLv);
  EXPECT_EQ(s.game->m_RoleBodyId, 1);
  sdk::LocalAdMediation* ads = sdk::Services::LocalAds();
  ASSERT_NE(ads, nullptr);
  // The kinds of call are compared as one ordered list, so an extra, missing or swapped call
  // fails: location comes before consent, and consent before Init.
  std::vector<sdk::AdCall> calls;
  for (const auto& c : ads->Calls()) calls.push_back(c.call);
  const std::vector<sdk::AdCall> expected = {sdk::AdCall::RequestUserLocation, sdk::AdCall::ShowConsentDialog,
                                             sdk::AdCall::Init};
  EXPECT_EQ(calls, expected);
  sdk::Services::Shutdown();
}

// A bare Engine is enough, without a level or screens. The second request must return the object
// made by the first.
TEST(LevelRecords, PlayerManagerIsMadeOnceOnFirstUse) {
  engine::Engine e;
  engine::Ref<PlayerManager> a = PlayerManager::Instance();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->m_kPoliceDataList.empty());
  EXPECT_EQ(PlayerManager::Instance(), a);
}

}  // namespace

// The level file is rewritten for each count and goes through the normal loading path. Requests
// are held to the range 0 to 6: 6 passes unchanged, 7 and the largest 32-bit int come out as 6 and
// -5 as 0, and just these altered ones log a fault. A count of 0 is a valid request.
TEST(LevelAssembly, RivalsAreBoundedByTheScreensMarkers) {
  // A scratch copy of the fixtures whose level 1 asks for `count` rivals; the screen has 6 markers.
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's copy.
  const fs::path root = fs::temp_directory_path() / ("ld-rival-count-" + std::to_string(::getpid()));
  struct Case { long long count; int spawned; bool fault; };
  const Case cases[] = {{6, 6, false}, {7, 6, true}, {2147483647, 6, true}, {-5, 0, true}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("m_iAiCount " + std::to_string(c.count));
    // Starts from an empty place: the recursive copy has no overwrite option and would fail on the
    // files of the last case.
    fs::remove_all(root);
    fs::copy(FlowFixtures(), root, fs::copy_options::recursive);
    std::ifstream in(root / "Level/Level1.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t at = text.find("\"m_iAiCount\": 3");
    ASSERT_NE(at, std::string::npos);
    // 15 is the length of the searched text including its quotes and the 3, so the old number is
    // replaced along with the key.
    text.replace(at, 15, "\"m_iAiCount\": " + std::to_string(c.count));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // scene loads it.
    std::ofstream(root / "Level/Level1.json", std::ios::trunc) << text;

    FlowScene s(1, -1, root.string());
    EXPECT_EQ(s.game->m_iRoleCount, c.spawned);
    EXPECT_EQ(s.AiRunners().size(), static_cast<std::size_t>(c.spawned));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s.Marker(k)->activeSelf(), k < c.spawned) << "marker " << k;
    // The FlowScene constructor clears the log before it builds, so a match stems from this case
    // alone.
    EXPECT_EQ(engine::Debug::Sink().Contains("AI runners; the in-game screen has 6 markers"), c.fault);
  }
  fs::remove_all(root);
}

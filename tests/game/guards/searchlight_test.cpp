// Searchlights: the light's own catch through its moving sector, its lit patch, the zones that
// switch lights off and stop guards, and the beam components. Arrest guards come from the
// shipped "Role/LightPolice".
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/render/line_renderer.h"
#include "game/guards/LightAI.h"
#include "game/guards/LightAnimation.h"
#include "game/guards/PathFollower.h"
#include "game/guards/lightpos.h"
#include "game/runners/ArrestPolice.h"
#include "game/triggers/LightTriggle.h"
#include "game/triggers/TriggerTypes.h"
#include "game/triggers/ZoneTriggle.h"
#include "tests/game/guards/guard_scene.h"
#include "tests/support/expect_vector.h"

using engine::Vector3;

namespace {
using test_support::ExpectNear;

constexpr float kFrame = 1.0f / 60.0f;

// Builds one searchlight out of three linked parts: the light, a sector that moves with its spot,
// and the path follower that carries the spot. A catch by the light is expected to show in all of
// them, as a changed material, a stopped follower and a new entry in the game's list of arrest
// guards.
class SearchlightTest : public ::testing::Test {
 protected:
  SearchlightTest() {
    // Type registration and the assets path come first, because a catch loads its arrest guard
    // from the assets. The cache is cleared so that nothing loaded by an earlier test is reused.
    RegisterTriggerTypes(engine::TypeRegistry::Instance());
    engine::Application::SetAssetsPath(LD_ASSETS_DIR);
    engine::Resources::ClearCache();
    g.s.game->m_kGameStatue = GameStatueType::PLAY;

    // The spot rides a path along z at eye height; speed 0 keeps it at the path's start.
    engine::Scene& sc = g.scene();
    engine::GameObject& pathObj = sc.CreateGameObject("LightPath");
    engine::PathCreator& path = pathObj.AddComponent<engine::PathCreator>();
    path.SetPoints({{0, 1, 0}, {0, 1, 10}});
    // The components refer to each other, so they are all created and linked inside the build
    // block before the light is woken.
    sc.BeginBuild();
    engine::GameObject& lightObj = sc.CreateGameObject("Light");
    engine::GameObject& spot = sc.CreateGameObject("Spot", &lightObj.transform());
    spot.transform().SetPosition({0, 1, 0});
    follower = &spot.AddComponent<PathFollower>();
    follower->pathSource = path;
    follower->speed = 0;
    light = &lightObj.AddComponent<LightAI>();
    // The type decides who catches: with DY_LIGHT this sector catches for the light. The lit patch
    // tests change it to STATIC_LIGHT to silence it.
    sector = &g.Sector(&spot.transform(), {0, 0, 0}, 90, 60, 1, 6, AIBase::OutpostType::DY_LIGHT);
    // The link goes both ways: the sector reports to the light through m_kAiBase, and the light
    // reaches the sector through m_kSectorView.
    sector->m_kAiBase = *light;
    light->m_kSectorView = *sector;
    light->LightFollow = *follower;
    // The order matters: the first material is shown in the normal state and the second during a
    // catch.
    light->m_mat = {g.normal, g.alarm};
    light->m_iSourceId = 7;
    sc.EndBuild();
    lightObj.SetActive(false);
    lightObj.SetActive(true);  // wakes with every field set
  }
  Player& Ai(Vector3 at) {
    Player& p = *g.Runner(PlayerType::AI, at).player;
    p.SetKAiThinkType(AIThinkType::HIDE);  // stands where it is put
    // The runner is its own main player here, as no player-controlled runner exists in most of
    // these tests.
    p.m_kMainPlayer = p;
    return p;
  }
  // Compared by address, so a copy of a material with equal values would not pass.
  const engine::Material* Look() const { return sector->m_kNowMeshRender->sharedMaterial().get(); }

  GuardScene g;
  PathFollower* follower = nullptr;
  LightAI* light = nullptr;
  SectorView* sector = nullptr;
};

// Follows a whole cycle: catch, one second of rest, a second catch, then back to normal. The
// follower and the material must return to normal along with the state, and the caught runner must
// be forgotten.
TEST_F(SearchlightTest, CatchesOneRunnerRestsASecondThenCatchesTheNext) {
  EXPECT_EQ(light->m_kLightAStype, LightAI::LightAStype::NORMAL);
  EXPECT_EQ(Look(), g.normal.get());
  Player& first = Ai({3, 0, 0});
  Player& second = Ai({3, 0, 30});  // out of view for now
  g.Frames(2);

  EXPECT_EQ(light->m_kLightAStype, LightAI::LightAStype::CATCH);
  EXPECT_EQ(light->m_kCatchPlayer.Get(), &first);
  EXPECT_EQ(Look(), g.alarm.get());
  EXPECT_TRUE(first.IsCatchStatue);
  EXPECT_TRUE(first.KAiPlayerStopThinkStatue());
  EXPECT_FALSE(first.m_kPlayerCotroller->enabled());
  EXPECT_TRUE(follower->IsStop);
  ASSERT_EQ(g.s.game->m_kArrestPoliceList.size(), 1u);
  const ArrestPolice& arrest = *g.s.game->m_kArrestPoliceList[0];
  EXPECT_EQ(arrest.KindOf(), ArrestPolice::ArrestPoliceType::RealPolice);
  // An arrest made by a light has no patrol guard behind it, so the link to one stays empty.
  EXPECT_FALSE(arrest.PoliceOf());

  second.transform().SetPosition({4, 0, 0.5f});  // in view during the rest
  g.Frames(30);
  EXPECT_FALSE(second.IsCatchStatue) << "no catch while the light rests";
  // With the 30 frames before, this makes 65, just over the 60 of the rest. The second runner has
  // been standing in view all the while, so it is caught as soon as the rest ends.
  g.Frames(35);  // past the 1 s rest
  EXPECT_TRUE(second.IsCatchStatue);
  EXPECT_EQ(light->m_kCatchPlayer.Get(), &second);
  EXPECT_EQ(g.s.game->m_kArrestPoliceList.size(), 2u);
  // Both runners are still in view. The light goes back to normal because each has already been
  // caught, and the list must not grow.
  g.Frames(65);
  EXPECT_EQ(light->m_kLightAStype, LightAI::LightAStype::NORMAL);
  EXPECT_EQ(Look(), g.normal.get());
  EXPECT_FALSE(light->m_kCatchPlayer);
  EXPECT_FALSE(follower->IsStop);
  EXPECT_EQ(g.s.game->m_kArrestPoliceList.size(), 2u) << "a caught runner is never caught again";
}

TEST_F(SearchlightTest, HiddenRunnersAreNotCaughtAndNormalRefreshOnlyRecords) {
  Player& hidden = Ai({3, 0, 0});
  hidden.m_bIsEnterWall = true;
  g.Frames(10);
  EXPECT_FALSE(hidden.IsCatchStatue);
  EXPECT_EQ(light->m_kLightAStype, LightAI::LightAStype::NORMAL);

  // Calling with NORMAL stores the runner but starts no arrest. That holds even for a runner the
  // sector was refusing to catch.
  light->RefreshState(LightAI::LightAStype::NORMAL, {}, hidden);
  EXPECT_EQ(light->m_kCatchPlayer.Get(), &hidden);
  EXPECT_FALSE(hidden.IsCatchStatue);
  EXPECT_TRUE(g.s.game->m_kArrestPoliceList.empty());
}

TEST_F(SearchlightTest, TheSpotSlidesToGroundHeightAndIsReleasedWhereItIs) {
  // Only x and z of the target are used. The height of 7 is replaced by 0.03, and the 70 frames
  // are enough for the slide to finish.
  light->LightMoveStateChange(true, {5, 7, 2});
  EXPECT_TRUE(follower->IsStop);
  g.Frames(70);
  ExpectNear(follower->transform().position(), {5, 0.03f, 2}, 1e-4f);
  light->LightMoveStateChange(false, {});
  // Releasing only clears the stop flag. The spot moves when the follower next advances, and since
  // its speed is 0 that puts it at distance 0, the path's first point.
  EXPECT_FALSE(follower->IsStop);
  ExpectNear(follower->transform().position(), {5, 0.03f, 2}, 1e-4f);
  g.Frames(1);
  ExpectNear(follower->transform().position(), {0, 1, 0}, 1e-3f);  // back on its path at its distance
}

// Adds a lit patch with its own trigger box far from the light's sector. The box is 2 units wide
// and centred at (20, 1, 0), so it spans heights 0 to 2 and holds a runner on the ground there.
class LitPatchTest : public SearchlightTest {
 protected:
  LitPatchTest() {
    engine::Scene& sc = g.scene();
    sc.BeginBuild();
    engine::GameObject& go = sc.CreateGameObject("LightTriggle");
    go.transform().SetPosition({20, 1, 0});
    box = &go.AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({2, 2, 2});
    renderer = &go.AddComponent<engine::MeshRenderer>();
    patch = &go.AddComponent<LightTriggle>();
    patch->m_kLightAi = *light;
    patch->m_mesh = *renderer;
    patch->m_materials = {g.normal, g.alarm};
    sc.EndBuild();
    go.SetActive(false);
    go.SetActive(true);
    sector->m_kOutpostType = AIBase::OutpostType::STATIC_LIGHT;  // only the patch catches here
  }
  engine::BoxCollider* box = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  LightTriggle* patch = nullptr;
};

// The runner has been inside the box from the start, so no new entry marks the moment it stops
// hiding. The check must therefore run on every stay, not only on entering.
TEST_F(LitPatchTest, AHiddenRunnerIsCaughtOnTheFirstStayAfterItLeavesItsHideSpot) {
  EXPECT_EQ(renderer->sharedMaterial().get(), g.normal.get());
  EXPECT_FLOAT_EQ(patch->CatchTime(), 3.0f);
  Player& r = Ai({20, 0, 0});
  r.m_bIsEnterWall = true;
  g.Frames(20);
  EXPECT_FALSE(r.IsCatchStatue);
  r.m_bIsEnterWall = false;
  g.Frames(1);
  EXPECT_TRUE(r.IsCatchStatue);
  EXPECT_TRUE(r.KAiPlayerStopThinkStatue());
  EXPECT_FALSE(r.m_kPlayerCotroller->enabled());
  EXPECT_EQ(renderer->sharedMaterial().get(), g.alarm.get());
  // The patch switches its own trigger off while it handles a catch. This is what keeps a second
  // runner from being caught during that second.
  EXPECT_FALSE(box->enabled());
  EXPECT_TRUE(follower->IsStop);
  // The first countdown starts at 3 s and a catch sets it to 1 s. The tolerance allows for the
  // frame or two already taken off.
  EXPECT_NEAR(patch->CatchTime(), 1.0f, 2 * kFrame);
  ASSERT_EQ(g.s.game->m_kArrestPoliceList.size(), 1u) << "the patch's arrest guard is listed, as every catcher's is";
  EXPECT_EQ(g.s.game->m_kArrestPoliceList[0]->m_kPlayer.Get(), &r);
}

TEST_F(LitPatchTest, ReArmsOneSecondAfterACatchAndKeepsCountingDown) {
  Player& first = Ai({20, 0, 0});
  g.Frames(2);
  ASSERT_TRUE(first.IsCatchStatue);
  Player& second = Ai({20, 0, 0.5f});  // inside during the catching second
  // Together with the first two frames this is about 0.7 s, still inside the catching second.
  g.Frames(40);
  EXPECT_FALSE(second.IsCatchStatue);
  EXPECT_FALSE(box->enabled());
  g.Frames(25);  // the second is over: armed again, and the runner still inside is caught
  EXPECT_TRUE(second.IsCatchStatue);
  g.Frames(70);
  EXPECT_TRUE(box->enabled());
  EXPECT_EQ(renderer->sharedMaterial().get(), g.normal.get());
  EXPECT_FALSE(follower->IsStop) << "an armed patch releases its light every frame";
  // Stopping the follower by hand shows that the release is repeated in each armed frame, so
  // nothing else can hold this light still while the patch is armed.
  follower->IsStop = true;
  g.Frames(1);
  EXPECT_FALSE(follower->IsStop);
  EXPECT_LT(patch->CatchTime(), -0.1f) << "the count-down is never floored";
}

TEST_F(LitPatchTest, ReArmingSwitchesOnTheColliderThatReplacedARemovedOne) {
  g.Frames(190);  // past the first 3 s: armed, and re-armed every frame with the first collider
  ASSERT_LT(patch->CatchTime(), 0.0f);
  // Removed at once, so the next collider added becomes the object's first. The patch has to look
  // the collider up again instead of using the one it found earlier.
  g.scene().DestroyImmediate(box);
  engine::BoxCollider& next = patch->gameObject().AddComponent<engine::BoxCollider>();
  next.SetIsTrigger(true);
  next.SetEnabled(false);
  g.Frames(1);
  EXPECT_TRUE(next.enabled());
  engine::BoxCollider& later = patch->gameObject().AddComponent<engine::BoxCollider>();
  later.SetEnabled(false);
  g.Frames(1);
  EXPECT_FALSE(later.enabled()) << "only the object's first collider is the patch's";
}

TEST_F(LitPatchTest, ARunnerAlreadyCaughtIsNotCaughtAgain) {
  Player& r = Ai({20, 0, 0});
  // The flag is set by hand without an arrest. Had the patch caught the runner, its box would be
  // off, the follower stopped and the runner's thinking halted, and each of these is checked.
  r.IsCatchStatue = true;
  g.Frames(5);
  EXPECT_TRUE(box->enabled());
  EXPECT_FALSE(follower->IsStop);
  EXPECT_FALSE(r.KAiPlayerStopThinkStatue());
}

// A zone holds lists of source ids. When the main runner enters, guards with a listed id are
// stopped and turned, and lights with a listed id are switched off. Guard 4 is left off the list
// as the control.
TEST_F(SearchlightTest, ZonesStopListedGuardsOnceAndSwitchListedLightsOffForTheMainRunnerOnly) {
  PoliceAI& listed = g.Police({0, 0, 40}, 90, "0");
  PoliceAI& other = g.Police({10, 0, 40}, 90, "1");
  listed.m_iSoucreId = 3;
  other.m_iSoucreId = 4;
  g.s.game->m_kPolices = {listed, other};
  // The zone finds its targets through the game's guard list and the level's light list, so both
  // must be filled before a runner enters.
  g.s.level->m_kLightAiList = {*light};

  engine::Scene& sc = g.scene();
  sc.BeginBuild();
  engine::GameObject& zoneObj = sc.CreateGameObject("Zone");
  zoneObj.transform().SetPosition({-20, 1, 0});
  zoneObj.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
  zoneObj.GetComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
  ZoneTriggle& zone = zoneObj.AddComponent<ZoneTriggle>();
  zone.m_ZonePoliceIdList = {3};
  zone.m_ZoneLightIdList = {7};
  sc.EndBuild();
  zoneObj.SetActive(false);
  zoneObj.SetActive(true);  // wakes with its lists set

  Player& rival = Ai({-20, 0, 0});
  g.Frames(3);
  EXPECT_FALSE(listed.m_bStopThinking) << "an AI runner stops nothing";
  EXPECT_TRUE(light->gameObject().activeSelf());
  // Moved out of the zone, so that only the main runner can account for what happens next.
  rival.transform().SetPosition({-50, 0, 0});

  Player& main = *g.Runner(PlayerType::ROLE, {-20, 0, 0}).player;
  main.m_kGameEntrance = g.s.game;
  g.Frames(3);
  EXPECT_TRUE(listed.m_bStopThinking);
  EXPECT_FALSE(other.m_bStopThinking);
  EXPECT_FALSE(light->gameObject().activeSelf());
  // The guard at (0, 0, 40) started facing +x and must now face -z, towards (0, 0, 1). The
  // different starting heading makes the turn visible.
  const Vector3 toward = (Vector3(0, 0, 1) - listed.transform().position()).normalized();
  ExpectNear(listed.transform().forward(), toward, 1e-3f);

  // A second pass turns a stopped guard no more.
  listed.transform().SetEulerAngles({0, 45, 0});
  // Calls the game directly with the same ids. The guard is already stopped, so the heading of 45
  // set by hand must survive.
  g.s.game->CheckBackPoliceStop({3}, {7});
  ExpectNear(listed.transform().eulerAngles(), {0, 45, 0}, 1e-3f);
  g.s.game->CheckBackPoliceStop({}, {});  // empty lists stop nothing
}

TEST(SearchlightBeam, LightposPinsTheBeamAndGroundLightToItsObject) {
  engine::Engine e;
  engine::Scene& sc = e.scene();
  engine::GameObject& beamObj = sc.CreateGameObject("Beam");
  engine::LineRenderer& line = beamObj.AddComponent<engine::LineRenderer>();
  line.SetPositionCount(2);
  // The far end of the beam is given a value of its own, to show that only point 0 follows the
  // object.
  line.SetPosition(1, {0, 10, 0});
  engine::GameObject& ground = sc.CreateGameObject("Ground");
  engine::GameObject& spot = sc.CreateGameObject("Spot");
  spot.transform().SetPosition({3, 0.03f, -2});
  lightpos& lp = spot.AddComponent<lightpos>();
  lp.m_kLightLine = line;
  lp.LightGround = ground.transform();
  e.Tick(kFrame);
  ExpectNear(line.GetPosition(0), {3, 0.03f, -2}, 1e-6f);
  ExpectNear(line.GetPosition(1), {0, 10, 0}, 1e-6f);
  ExpectNear(ground.transform().position(), {3, 0.03f, -2}, 1e-6f);
}

// 180 steps of half a degree make 90 degrees. About the vertical axis through the centre, that
// carries the sphere from (2, 0, 0) to (0, 0, -2).
TEST(SearchlightBeam, LightAnimationSwingsHalfADegreePerPhysicsStepWithOrWithoutKeys) {
  // The number of keys changes only the interval time. The swing must come out the same for an
  // empty list as for three keys.
  for (int keys : {0, 3}) {
    SCOPED_TRACE(keys);
    engine::Engine e;
    engine::Scene& sc = e.scene();
    engine::GameObject& beamObj = sc.CreateGameObject("Beam");
    engine::LineRenderer& line = beamObj.AddComponent<engine::LineRenderer>();
    line.SetPositionCount(2);
    engine::GameObject& centre = sc.CreateGameObject("Centre");
    engine::GameObject& sphere = sc.CreateGameObject("Sphere");
    sphere.transform().SetPosition({2, 0, 0});
    sc.BeginBuild();
    engine::GameObject& go = sc.CreateGameObject("Swing");
    LightAnimation& a = go.AddComponent<LightAnimation>();
    a.m_kLightLine = line;
    a.m_sphere = sphere.transform();
    a.m_parent = centre.transform();
    a.m_kLineAnimationKeyPos.assign(static_cast<std::size_t>(keys), Vector3::zero());
    sc.EndBuild();
    go.SetActive(false);
    go.SetActive(true);  // wakes with its keys set
    EXPECT_TRUE(a.Forward());
    EXPECT_FLOAT_EQ(a.IntervalTime(), keys == 0 ? 0.0f : 1.0f) << "no division by an empty key list";
    for (int i = 0; i < 180; ++i) e.Tick(0.02f);  // one physics step per frame: 90 degrees
    ExpectNear(sphere.transform().position(), {0, 0, -2}, 1e-3f);
    // The start of the beam is updated in the same frame as the sphere, so the two must match with
    // no lag.
    ExpectNear(line.GetPosition(0), sphere.transform().position(), 1e-6f);
  }
}

}  // namespace

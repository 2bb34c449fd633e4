#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "tests/game/guards/guard_scene.h"
#include "tests/support/expect_vector.h"

using engine::Vector3;

namespace {

class SectorViewTest : public ::testing::Test {
 protected:
  // A drawing-only sector at eye height 1 facing +z, whose rays run left (-x) to right (+x).
  SectorView& Eye(float angle = 90, float resolution = 0.1f, float radius = 10) {
    SectorView& v = g.Sector(nullptr, {0, 1, 0}, 0, angle, resolution, radius);
    g.Frames(1);  // Start
    return v;
  }
  GuardScene g;
};

TEST_F(SectorViewTest, StepCountRoundsHalvesToEvenAndTheFanRunsLeftToRight) {
  struct Case {
    float angle, resolution;
    int steps;
  } cases[] = {{25, 0.1f, 2}, {35, 0.1f, 4}, {90, 0.1f, 9}, {5, 0.1f, 0}};
  for (const Case& c : cases) {
    SectorView& v = Eye(c.angle, c.resolution);
    EXPECT_EQ(v.StepCount(), c.steps) << c.angle << " x " << c.resolution;
  }
  // Nothing in the way: the origin and n + 1 ray ends at full radius, left edge first.
  SectorView& v = Eye(90, 0.1f, 10);
  g.Frames(1);
  const std::vector<Vector3>& vs = v.ViewMesh()->vertices();
  ASSERT_EQ(vs.size(), 11u);
  EXPECT_EQ(vs[0], Vector3::zero());
  EXPECT_NEAR(vs[1].x, -10 * std::sin(45 * engine::Mathf::Deg2Rad), 1e-3f);
  EXPECT_NEAR(vs[10].x, 10 * std::sin(45 * engine::Mathf::Deg2Rad), 1e-3f);
  for (std::size_t i = 2; i < vs.size(); ++i) EXPECT_GT(vs[i].x, vs[i - 1].x) << i;
  EXPECT_EQ(v.ViewMesh()->triangles().size(), 9u * 3u);
  EXPECT_EQ(v.ViewMesh()->triangles()[0], 0);
  EXPECT_EQ(v.ViewMesh()->triangles()[2], 2);
}

TEST_F(SectorViewTest, AnUnusableStepCountDrawsAndSeesNothing) {
  RunnerScene::Runner r = g.Runner(PlayerType::AI, {0, 0, 5});
  for (float resolution : {0.0f, -1.0f, 1e6f}) {
    SectorView& v = Eye(90, resolution);
    g.Frames(1);
    EXPECT_EQ(v.ViewMesh()->vertices().size(), 1u) << resolution;  // the origin only
    EXPECT_FALSE(v.GetCatchPlayer()) << resolution;
  }
  EXPECT_EQ(engine::Debug::Sink().Count("at most 10000"), 1u);
}

TEST_F(SectorViewTest, AWallCutsTheDrawnAreaAndEdgesAreRefined) {
  g.Wall({0, 1, 5}, {2, 4, 0.5f});  // straight ahead, near face 4.75 away: rays -10, 0, 10 hit it
  SectorView& v = Eye(80, 0.1f, 10);  // rays every 10 degrees from -40 to 40
  g.Frames(1);
  const std::vector<Vector3>& vs = v.ViewMesh()->vertices();
  bool onWall = false;
  for (const Vector3& p : vs) onWall = onWall || (std::fabs(p.z - 4.75f) < 1e-3f && std::fabs(p.x) < 1e-3f);
  EXPECT_TRUE(onWall) << "the middle ray ends on the wall";
  // Two edges (open to wall and back), each refined into a point on either side.
  EXPECT_EQ(vs.size(), 1u + 9u + 4u);
  // Without refinement only the rays themselves are drawn.
  v.edgeResolveIterations = 0;
  g.Frames(1);
  EXPECT_EQ(v.ViewMesh()->vertices().size(), 1u + 9u);
}

TEST_F(SectorViewTest, InvalidPointPassesTheDrawnAreaButStopsTheCatchRays) {
  RunnerScene::Runner r = g.Runner(PlayerType::ROLE, {0, 0, 7});
  g.Wall({0, 1, 4}, {8, 4, 0.5f}, "InvalidPoint");
  SectorView& v = Eye(90, 0.1f, 10);
  g.Frames(1);
  for (std::size_t i = 1; i < v.ViewMesh()->vertices().size(); ++i)
    EXPECT_NEAR(v.ViewMesh()->vertices()[i].magnitude(), 10.0f, 1e-3f) << i;
  EXPECT_FALSE(v.GetCatchPlayer());
}

TEST_F(SectorViewTest, WhoIsSeen) {
  struct Case {
    const char* name;
    Vector3 at;
    std::function<void(GuardScene&, RunnerScene::Runner&)> setup;
    bool seen;
  } cases[] = {
      {"in the open, in front", {0, 0, 5}, nullptr, true},
      {"behind a wall", {0, 0, 6}, [](GuardScene& g, RunnerScene::Runner&) { g.Wall({0, 1, 3}, {8, 4, 0.5f}); }, false},
      {"hidden in a hide spot", {0, 0, 5}, [](GuardScene&, RunnerScene::Runner& r) { r.player->m_bIsEnterWall = true; },
       false},
      {"already caught", {0, 0, 5}, [](GuardScene&, RunnerScene::Runner& r) { r.player->IsCatchStatue = true; }, false},
      {"beyond the radius", {0, 0, 11}, nullptr, false},
      {"its near side just inside the radius", {0, 0, 10.3f}, nullptr, true},
      {"among more obstacles within reach than one sphere query holds",
       {0, 0, 5},
       [](GuardScene& g, RunnerScene::Runner& r) {
         // Behind the eye, out of the fan; the runner's body is enabled after them.
         r.player->m_OverLapColler->SetActive(false);
         for (int i = 0; i < 80; ++i) g.Wall({-8.0f + 0.2f * static_cast<float>(i), 1, -3}, {0.1f, 0.1f, 0.1f});
         r.player->m_OverLapColler->SetActive(true);
       },
       true},
      {"its body one level deeper, under a holder with a rigidbody (the ray names the holder)",
       {0, 0, 5},
       [](GuardScene& g, RunnerScene::Runner& r) {
         engine::GameObject& body = *r.player->m_OverLapColler;
         engine::GameObject& holder = g.scene().CreateGameObject("Holder", &r.player->transform());
         holder.AddComponent<engine::Rigidbody>().isKinematic = true;
         body.transform().SetParent(&holder.transform(), false);
       },
       true},
      {"outside the angle", {6, 0, 1}, nullptr, false},
      {"above the rays", {0, 1.5f, 5}, nullptr, false},
      {"its body one level deeper than a direct child",
       {0, 0, 5},
       [](GuardScene& g, RunnerScene::Runner& r) {
         engine::GameObject& body = *r.player->m_OverLapColler;
         engine::GameObject& holder = g.scene().CreateGameObject("Holder", &r.player->transform());
         body.transform().SetParent(&holder.transform(), false);
       },
       false},
  };
  // Undrawn, the view asks who is near before casting; drawn, it casts at once: the same answer.
  for (bool drawn : {false, true})
    for (const Case& c : cases) {
      GuardScene local;
      RunnerScene::Runner r = local.Runner(PlayerType::AI, c.at);
      if (c.setup) c.setup(local, r);
      SectorView& v = local.Sector(nullptr, {0, 1, 0}, 0, 90, 0.5f, 10);
      local.Frames(1);
      if (drawn) v.ViewMesh()->version();
      local.Frames(1);
      engine::Ref<Player> seen = v.GetCatchPlayer();
      EXPECT_EQ(static_cast<bool>(seen), c.seen) << c.name << (drawn ? ", drawn" : "");
      // A seen runner's ray target is switched off, so it is not seen twice.
      if (seen) {
        EXPECT_FALSE(r.player->m_OverLapColler->activeSelf()) << c.name;
      }
    }
}

// The catch step of a frame casts its rays in that frame's LateUpdate, a later call casts
// afresh: a call between frames must not see what the last frame's rays saw.
TEST(SectorViewCatch, TheFrameCatchesWhomItsRaysSeeAndLaterCallsLookAfresh) {
  struct Case {
    const char* name;
    Vector3 at;
    std::function<void(GuardScene&)> setup;
    bool seen;
  } cases[] = {
      {"in the open", {0, 0, 5}, nullptr, true},
      {"behind a wall", {0, 0, 6}, [](GuardScene& g) { g.Wall({0, 1, 3}, {8, 4, 0.5f}); }, false},
      {"behind a wall the drawing passes", {0, 0, 6},
       [](GuardScene& g) { g.Wall({0, 1, 3}, {8, 4, 0.5f}, "InvalidPoint"); }, false},
      {"at the edge of the cone", {2.7f, 0, 5}, nullptr, true},
      {"beyond the reach", {0, 0, 10.6f}, nullptr, false},
  };
  for (const Case& c : cases) {
    GuardScene local;
    RunnerScene::Runner r = local.Runner(PlayerType::AI, c.at);
    if (c.setup) c.setup(local);
    PoliceAI& police = local.Police({0, 0, 0}, 0);
    local.Frames(1);
    EXPECT_EQ(police.KCatchPlayer() == r.player, c.seen) << c.name;
  }
  // Drawn with nobody in view; then a runner steps in before anyone looks again.
  GuardScene g;
  RunnerScene::Runner r = g.Runner(PlayerType::AI, {20, 0, 5});
  SectorView& v = g.Sector(nullptr, {0, 1, 0}, 0, 90, 0.5f, 10);
  g.Frames(2);
  r.player->transform().SetPosition({0, 0, 5});
  EXPECT_EQ(v.GetCatchPlayer(), r.player);
}

// The drawn fan is made when the mesh is read. A drawing in the frame of a catch step starts
// from the catch rays, but only while they are this frame's rays from this pose.
TEST_F(SectorViewTest, TheViewMeshIsMadeWhenReadAndMatchesAFreshDrawing) {
  g.Wall({2, 1, 5}, {2, 4, 0.5f});  // part of the fan ends on it
  SectorView& v = Eye(80, 0.1f, 10);
  auto drawn = [&] { return v.ViewMesh()->vertices(); };
  g.Frames(1);
  EXPECT_TRUE(v.ViewMesh()->buildPending()) << "nothing read it yet";
  const std::vector<Vector3> fresh = drawn();
  ASSERT_GT(fresh.size(), 1u + 9u) << "the wall's edges are in it";

  g.Frames(1);
  EXPECT_FALSE(v.GetCatchPlayer());  // casts the whole fan: nobody in view
  EXPECT_EQ(drawn(), fresh) << "drawn from the catch rays";

  // Moved or turned after the catch step: those rays no longer fit the fan.
  for (bool turn : {false, true}) {
    g.Frames(1);
    EXPECT_FALSE(v.GetCatchPlayer());
    if (turn) v.transform().SetLocalEulerAngles({0, 30, 0});
    else v.transform().SetLocalPosition({1.5f, 1, 0});
    const std::vector<Vector3> moved = drawn();
    g.Frames(1);
    EXPECT_EQ(drawn(), moved) << turn << ": the same as a drawing that cast every ray";
    EXPECT_NE(moved, fresh) << turn;
    // Back between frames: the next frame's drawing follows.
    v.transform().SetLocalPosition({0, 1, 0});
    v.transform().SetLocalEulerAngles({0, 0, 0});
    g.Frames(1);
    EXPECT_EQ(drawn(), fresh) << turn;
  }
}

TEST_F(SectorViewTest, AViewMeshOutlivingItsSectorOrReadUnderAnotherEngineKeepsItsLastFan) {
  SectorView& v = Eye(90, 0.1f, 10);
  g.Frames(1);
  const std::size_t fan = v.ViewMesh()->vertices().size();
  ASSERT_EQ(fan, 1u + 10u);

  // Another engine is current: the sector's handle would name one of its objects.
  g.Wall({0, 1, 5}, {8, 4, 0.5f});
  g.Frames(1);
  std::shared_ptr<engine::Mesh> mesh = v.ViewMesh();
  {
    engine::Engine other;
    for (int i = 0; i < 200; ++i) other.scene().CreateGameObject("filler").AddComponent<engine::BoxCollider>();
    EXPECT_EQ(mesh->vertices().size(), fan);
  }
  g.Frames(1);
  const std::vector<Vector3> walled = mesh->vertices();
  float nearest = 10;
  for (std::size_t i = 1; i < walled.size(); ++i) nearest = std::min(nearest, walled[i].magnitude());
  EXPECT_LT(nearest, 4.8f) << "back in its engine, the next frame draws the wall";

  g.Frames(1);
  g.scene().DestroyImmediate(&v.gameObject());
  EXPECT_EQ(mesh->vertices(), walled) << "its sector is gone";
}

TEST_F(SectorViewTest, TheRunnerOnTheLowestRayWins) {
  RunnerScene::Runner right = g.Runner(PlayerType::AI, {3, 0, 5});
  RunnerScene::Runner left = g.Runner(PlayerType::AI, {-3, 0, 5});
  SectorView& v = Eye(90, 0.5f, 10);
  EXPECT_EQ(v.GetCatchPlayer(), left.player);
  EXPECT_EQ(v.GetCatchPlayer(), right.player);  // the left one's ray target is off now
  EXPECT_FALSE(v.GetCatchPlayer());
}

TEST_F(SectorViewTest, TargetSearchRunsEveryHalfSecond) {
  constexpr int kTargetLayer = 12;
  auto target = [&](Vector3 at) -> engine::GameObject& {
    engine::GameObject& go = g.scene().CreateGameObject("Target");
    go.SetLayer(kTargetLayer);
    go.transform().SetPosition(at);
    go.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    return go;
  };
  engine::GameObject& open = target({0, 1, 5});
  target({0, 1, -5});                // behind the sector
  target({3, 1, 6});                 // behind the wall below
  g.Wall({3, 1, 4}, {2, 2, 0.5f});
  SectorView& v = Eye(90, 0.1f, 10);
  v.targetMask = 1 << kTargetLayer;
  g.Frames(20);  // 0.35 s
  EXPECT_TRUE(v.visibleTargets.empty());
  g.Frames(12);  // past 0.5 s
  ASSERT_EQ(v.visibleTargets.size(), 1u);
  EXPECT_EQ(v.visibleTargets[0], &open.transform());
}

TEST_F(SectorViewTest, DirFromAngleAddsTheHeadingOfALocalAngle) {
  SectorView& v = g.Sector(nullptr, {0, 0, 0}, 90, 10, 1, 1);
  test_support::ExpectNear(v.DirFromAngle(0, true), {0, 0, 1});
  test_support::ExpectNear(v.DirFromAngle(0, false), {1, 0, 0});
  test_support::ExpectNear(v.DirFromAngle(-90, false), {0, 0, 1});
}

}  // namespace

/*
 * Checks a view cone that does two separate jobs: each frame it casts a fan of rays and builds a
 * mesh from their ends, and on a repeating timer it searches for targets and tells them whether
 * they are seen. The fan tests tick a frame and compare ViewPoints and ViewMesh with angles worked
 * out by hand. The search tests put targets and walls on two layers, then either call
 * FindVisibleTargets directly or let the timer run, and read the result from the targets'
 * renderers or from a counter. The last test loads a template and compares its fields.
 */
#include "game/props/FieldOfView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/register.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register.h"
#include "game/props/Hideable.h"
#include "game/props/PropTypes.h"
#include "tests/support/expect_vector.h"

using engine::Vector3;
using test_support::ExpectNear;

namespace {

// As masks these layers are 1 << 9 = 512 and 1 << 10 = 1024, the same values the template test
// expects.
constexpr int kTargetLayer = 9;
constexpr int kObstacleLayer = 10;
constexpr float kFrame = 0.02f;

// Counts the reports it gets.
class CountingHideable : public IHideable {
 public:
  void OnFOVEnter() override { ++enters; }
  void OnFOVLeave() override { ++leaves; }
  int enters = 0;
  int leaves = 0;
};

class FieldOfViewTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::Sink().Clear(); }

  // A visualiser at `pos` facing `yaw`, enabled with its masks set (which searches once); started
  // (first frame run) unless told otherwise.
  FieldOfView& Viewer(Vector3 pos = {}, float yaw = 0, bool start = true) {
    engine::GameObject& go = engine.scene().CreateGameObject("Viewer");
    // Enabling the view searches at once, so the object stays inactive until the masks are set;
    // otherwise that first search would run without them.
    go.SetActive(false);
    go.transform().SetPosition(pos);
    go.transform().SetEulerAngles({0, yaw, 0});
    go.AddComponent<engine::MeshFilter>();
    FieldOfView& fov = go.AddComponent<FieldOfView>();
    fov.targetMask = 1 << kTargetLayer;
    fov.obstacleMask = 1 << kObstacleLayer;
    go.SetActive(true);
    if (start) engine.Tick(kFrame);
    return fov;
  }
  engine::GameObject& Wall(Vector3 center, Vector3 size) {
    engine::GameObject& go = engine.scene().CreateGameObject("Wall");
    // Being on the obstacle layer alone, a wall blocks sight but does not count as a target.
    go.SetLayer(kObstacleLayer);
    go.transform().SetPosition(center);
    go.AddComponent<engine::BoxCollider>().SetSize(size);
    return go;
  }
  // A target with a mesh renderer and a Hideable (hidden from wake on).
  engine::GameObject& Target(Vector3 pos) {
    engine::GameObject& go = engine.scene().CreateGameObject("Target");
    go.SetLayer(kTargetLayer);
    go.transform().SetPosition(pos);
    go.AddComponent<engine::SphereCollider>().SetRadius(0.3f);
    go.AddComponent<engine::MeshRenderer>();
    go.AddComponent<Hideable>();
    return go;
  }
  static bool Shown(const engine::GameObject& target) { return target.GetComponent<engine::MeshRenderer>()->enabled(); }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame; plain truncation would drop a frame whenever
    // the float quotient falls just below a whole number.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) engine.Tick(kFrame);
  }

  engine::Engine engine;
};

TEST_F(FieldOfViewTest, RaysPerFrameFollowTheResolutionRoundedHalfToEven) {
  struct Case {
    float angle;
    float resolution;
    std::size_t points;  // rays, with nothing in the way
  };
  // Rays are round(angle × resolution) + 1, with halves going to the even number: 2.5 gives 2
  // steps and 3 rays, 3.5 gives 4 steps and 5 rays, and 0.4 gives no step and a single ray.
  const Case cases[] = {{90, 1, 91}, {2.5f, 1, 3}, {3.5f, 1, 5}, {45, 2, 91}, {0.4f, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.angle) + " x " + std::to_string(c.resolution));
    FieldOfView& fov = Viewer({5, 0, 0}, 90);
    fov.viewRadius = 10;
    fov.viewAngle = c.angle;
    fov.meshResolution = c.resolution;
    engine.Tick(kFrame);
    const std::vector<Vector3>& outline = fov.ViewPoints();
    ASSERT_EQ(outline.size(), c.points);
    // Every ray runs the full radius, the first along the cone's left edge.
    for (const Vector3& p : outline) EXPECT_NEAR(Vector3::Distance(p, {5, 0, 0}), 10.0f, 1e-4f);
    ExpectNear(outline.front(), Vector3{5, 0, 0} + fov.DirFromAngle(-c.angle / 2, false) * 10.0f, 1e-4f);

    const engine::Mesh& mesh = *fov.ViewMesh();
    EXPECT_EQ(mesh.name, "View Mesh");
    EXPECT_EQ(mesh.vertexCount(), static_cast<int>(c.points) + 1);
    // Neighbouring rays share a triangle with the origin, so 91 rays make 90 triangles or 270
    // indices, and a single ray makes none.
    EXPECT_EQ(mesh.triangles().size(), 3 * (c.points - 1));
    ExpectNear(mesh.vertices()[0], Vector3::zero(), 1e-6f);
    // Local space: the first vertex lies to the left of the object's own forward (+z).
    ExpectNear(mesh.vertices()[1], Vector3{-std::sin(c.angle / 2 * engine::Mathf::Deg2Rad), 0,
                                           std::cos(c.angle / 2 * engine::Mathf::Deg2Rad)} * 10.0f, 1e-3f);
    if (c.points > 1) {
      const std::vector<int> first(mesh.triangles().begin(), mesh.triangles().begin() + 3);
      EXPECT_EQ(first, (std::vector<int>{0, 1, 2}));
    }
    // The viewer is removed and a frame run, so the next case starts without it.
    engine.scene().Destroy(&fov.gameObject());
    engine.Tick(kFrame);
  }
}

TEST_F(FieldOfViewTest, EdgesOfObstaclesGetBisectedPoints) {
  // A thin wall whose left end is seen at yaw atan(1/5) = 11.31 degrees: rays 11 and 12 straddle it.
  Wall({10.5f, 0, 5.005f}, {19, 2, 0.01f});
  struct Case {
    int iterations;
    std::size_t points;
  };
  // The search halves the gap between ray 11 (miss) and ray 12 (hit). One round tries 11.5, a hit,
  // so only the hit side gains a point: 92. Four rounds try 11.5 (hit), 11.25 (miss), 11.375 (hit)
  // and 11.3125 (hit), so both sides gain one: 93.
  for (const Case c : {Case{0, 91}, Case{1, 92}, Case{4, 93}}) {
    SCOPED_TRACE("iterations " + std::to_string(c.iterations));
    FieldOfView& fov = Viewer();
    fov.viewRadius = 10;
    fov.edgeResolveIterations = c.iterations;
    // Without a wall edge between them, two hits are refined only if their distances differ by
    // more than this. On this wall the largest difference is between 44 and 45 degrees, about 6.95
    // against 7.07.
    fov.edgeDstThreshold = 0.5f;  // neighbouring rays on the wall differ by less
    engine.Tick(kFrame);
    const std::vector<Vector3>& outline = fov.ViewPoints();
    ASSERT_EQ(outline.size(), c.points);
    // The 91 rays run from -45 to 45 degrees one degree apart, so index 56 is the ray at 11
    // degrees, the last one before the wall. Added edge points follow it from index 57 on.
    ExpectNear(outline[56], Vector3{std::sin(11 * engine::Mathf::Deg2Rad), 0, std::cos(11 * engine::Mathf::Deg2Rad)} * 10.0f,
               1e-3f);
    if (c.iterations == 4) {
      // 11.25 degrees still misses, 11.3125 hits the wall just past its end.
      EXPECT_NEAR(outline[57].magnitude(), 10.0f, 1e-3f);
      EXPECT_NEAR(std::atan2(outline[57].x, outline[57].z) * engine::Mathf::Rad2Deg, 11.25f, 1e-3f);
      EXPECT_NEAR(outline[58].z, 5.0f, 1e-3f);
      EXPECT_NEAR(outline[58].x, 1.0f, 2e-3f);
    }
    if (c.iterations == 1) {
      EXPECT_NEAR(outline[57].z, 5.0f, 1e-3f);  // 11.5 degrees hits
    }
    EXPECT_NEAR(outline.back().z, 5.0f, 1e-3f) << "the last ray ends on the wall";
    engine.scene().Destroy(&fov.gameObject());
    engine.Tick(kFrame);
  }
}

TEST_F(FieldOfViewTest, TargetsAreShownOnlyWhileSeen) {
  // The wall fills z 8 to 9, between the target at 5 and the one at 12.
  Wall({0, 0, 8.5f}, {2, 2, 1});
  engine::GameObject& ahead = Target({0, 0, 5});
  engine::GameObject& behind = Target({0, 0, -3});
  engine::GameObject& blocked = Target({0, 0, 12});
  engine::GameObject& farBeside = Target({-15, 0, 0.5f});  // outside the cone, outside peripheral range
  for (auto* t : {&ahead, &behind, &blocked, &farBeside}) EXPECT_FALSE(Shown(*t)) << "hidden from wake on";

  // No frame runs in this test, so the timer adds no searches and each change below comes from a
  // direct call to FindVisibleTargets.
  FieldOfView& fov = Viewer({}, 0, false);
  fov.viewRadius = 20;
  fov.FindVisibleTargets();
  EXPECT_TRUE(Shown(ahead));
  EXPECT_FALSE(Shown(behind));
  EXPECT_FALSE(Shown(blocked)) << "inside the cone, behind the wall";
  EXPECT_FALSE(Shown(farBeside));

  // Peripheral vision ignores the cone angle but not distance or walls: the target behind is 3
  // units away, the one beside about 15, and the blocked one still has the wall in front.
  fov.hasPeripheralVision = true;
  fov.FindVisibleTargets();
  EXPECT_TRUE(Shown(behind)) << "closer than the peripheral radius and not blocked";
  EXPECT_FALSE(Shown(farBeside));
  EXPECT_FALSE(Shown(blocked));

  // A target that leaves the view radius is not reported again and keeps its last state.
  ahead.transform().SetPosition({0, 0, 40});
  fov.FindVisibleTargets();
  EXPECT_TRUE(Shown(ahead));
  // A target the search still reaches but can't see is told to hide, unlike the one at 40, which
  // no search reaches and so is told nothing.
  behind.transform().SetPosition({0, 0, -12});  // still in the radius, past the peripheral one
  fov.FindVisibleTargets();
  EXPECT_FALSE(Shown(behind));
}

TEST_F(FieldOfViewTest, AnEleventhTargetIsNotProcessed) {
  std::vector<engine::GameObject*> targets;
  // All eleven stand in clear view: the outermost are about 9.4 units away and 32 degrees off
  // centre, within the radius of 20 and the 45 degree half angle. Only the limit of ten per search
  // can leave one out, here the last one created.
  for (int i = 0; i < 11; ++i) targets.push_back(&Target({static_cast<float>(i) - 5.0f, 0, 8}));
  FieldOfView& fov = Viewer({}, 0, false);
  fov.viewRadius = 20;
  fov.FindVisibleTargets();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Shown(*targets[static_cast<std::size_t>(i)])) << i;
  EXPECT_FALSE(Shown(*targets[10]));
}

TEST_F(FieldOfViewTest, EveryEnablingStartsOneMoreRepeatingSearch) {
  engine::GameObject& target = engine.scene().CreateGameObject("Counted");
  target.SetLayer(kTargetLayer);
  target.transform().SetPosition({0, 0, 4});
  target.AddComponent<engine::SphereCollider>();
  CountingHideable& counted = target.AddComponent<CountingHideable>();

  FieldOfView& fov = Viewer({}, 0, false);
  EXPECT_EQ(counted.enters, 1) << "enabling searches at once";
  // This runs 51 frames, 1.02 s, just past the search due at 1.0 s: the one on enabling plus five
  // on the timer make 6.
  Run(1.01f);
  EXPECT_EQ(counted.enters, 6) << "then every 0.2 s";

  fov.SetEnabled(false);
  Run(0.4f);
  EXPECT_EQ(counted.enters, 8) << "disabling does not stop the search";
  // Set before enabling again, so the new search picks up 0.5 s while the running one goes on with
  // 0.2 s.
  fov.delayBetweenFOVUpdates = 0.5f;
  fov.SetEnabled(true);
  EXPECT_EQ(counted.enters, 9);
  Run(1.0f);
  // Over this second the first search runs five times and the second twice, on top of the 9 so
  // far. Each search reports a seen target again, even if nothing has changed.
  EXPECT_EQ(counted.enters, 9 + 5 + 2) << "the first search keeps its 0.2 s; the second runs every 0.5 s";
  EXPECT_EQ(counted.leaves, 0);
}

TEST_F(FieldOfViewTest, TheMeshIsGivenOnlyWhileVisualised) {
  FieldOfView& fov = Viewer();
  engine::MeshFilter& filter = *fov.GetComponent<engine::MeshFilter>();
  EXPECT_EQ(filter.sharedMesh(), fov.ViewMesh());
  fov.visualizeFieldOfView = false;
  // The switch takes effect in the next frame, which is why a tick comes before each check of the
  // filter.
  engine.Tick(kFrame);
  EXPECT_EQ(filter.sharedMesh(), nullptr);
  fov.visualizeFieldOfView = true;
  engine.Tick(kFrame);
  EXPECT_EQ(filter.sharedMesh(), fov.ViewMesh());
  EXPECT_EQ(fov.ViewMesh()->vertexCount(), 92);

  // With true the angle is in world space, so 90 points to +x whatever the heading. With false the
  // object's yaw is added: at yaw 90, an angle of -90 comes out as +z.
  ExpectNear(fov.DirFromAngle(90, true), Vector3{1, 0, 0}, 1e-6f);
  fov.transform().SetEulerAngles({0, 90, 0});
  ExpectNear(fov.DirFromAngle(0, false), Vector3{1, 0, 0}, 1e-6f);
  ExpectNear(fov.DirFromAngle(-90, false), Vector3{0, 0, 1}, 1e-6f);
}

TEST_F(FieldOfViewTest, TemplatesSetEveryField) {
  auto& r = engine::TypeRegistry::Instance();
  // The template names its components by type, so the types are registered before it is loaded.
  engine::RegisterPhysicsTypes(r);
  engine::RegisterRenderTypes(r);
  RegisterPropTypes(r);
  engine::Application::SetAssetsPath(std::string(LD_TEST_FIXTURES) + "/game/props");
  // Resources outlive a single test, so anything cached under another assets path is dropped
  // first.
  engine::Resources::ClearCache();
  engine::Ref<engine::GameObject> go = engine::Instantiate(engine::Resources::Load("Role/Watcher"));
  ASSERT_TRUE(go) << engine::Debug::Sink().Entries().back().text;
  const FieldOfView& fov = *go->GetComponent<FieldOfView>();
  EXPECT_EQ(fov.viewRadius, 12.0f);
  EXPECT_EQ(fov.viewAngle, 60.0f);
  EXPECT_TRUE(fov.hasPeripheralVision);
  EXPECT_EQ(fov.viewRadiusPeripheralVision, 3.0f);
  EXPECT_EQ(fov.edgeResolveIterations, 4);
  EXPECT_EQ(fov.edgeDstThreshold, 0.5f);
  EXPECT_EQ(fov.delayBetweenFOVUpdates, 0.25f);
  EXPECT_EQ(fov.targetMask, 512);
  EXPECT_EQ(fov.obstacleMask, 1024);
  EXPECT_FALSE(fov.visualizeFieldOfView);
  EXPECT_EQ(fov.meshResolution, 2.0f);
  EXPECT_EQ(fov.meshResolutionPeripheralVision, 5);
  engine::Ref<engine::Transform> prisoner = go->transform().Find("Prisoner");
  ASSERT_TRUE(prisoner);
  EXPECT_TRUE(prisoner->gameObject().GetComponent<Hideable>());
  // The child's Hideable switches its renderer off on waking, and no search has shown it since.
  EXPECT_FALSE(prisoner->gameObject().GetComponent<engine::MeshRenderer>()->enabled());
}

}  // namespace

/*
 * Builds paths from anchor points on a component in a live scene and checks what the sampled path
 * answers: points, headings, nearest distances, edit notifications and loading from a template.
 * Every test but the last goes through Make and then queries path() by distance from the first
 * anchor. Many expectations rest on a 10 unit line along +x, where distance equals x, so end
 * rules, clamping and transforms can be worked by hand. The log sink is shared state outside the
 * fixture, so it is emptied before each test.
 */
#include <gtest/gtest.h>

#include "tests/support/expect_vector.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/path/path_creator.h"
#include "engine/path/register.h"

using namespace engine;

namespace {
using test_support::ExpectNear;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Evenly spaced anchors on a circle, by heading: anchor i at heading i × 360 / n.
std::vector<Vector3> Circle(int n, float r) {
  // Heading 0 is +z and grows toward +x, so with n = 8 and r = 5 anchor 0 is (0, 0, 5) and anchor
  // 2 is (5, 0, 0). The first anchor is not repeated at the end; closing the ring is left to the
  // path's closed flag.
  std::vector<Vector3> out;
  for (int i = 0; i < n; ++i) {
    float a = static_cast<float>(i) * 2.0f * Mathf::PI / static_cast<float>(n);
    out.push_back({r * std::sin(a), 0, r * std::cos(a)});
  }
  return out;
}

class PathTest : public ::testing::Test {
 protected:
  // The sink is reached through a static call and outlives a test, so without this a message count
  // could include lines logged by an earlier test.
  void SetUp() override { Debug::Sink().Clear(); }
  // Each call adds a new object to the scene, so one test can hold several paths at once. The
  // returned reference belongs to the scene and is good only while that object lives.
  PathCreator& Make(std::vector<Vector3> points, bool closed = false, float spacing = 0.1f) {
    GameObject& go = engine.scene().CreateGameObject("Path");
    PathCreator& p = go.AddComponent<PathCreator>();
    p.SetSpacing(spacing);
    p.SetClosed(closed);
    p.SetPoints(std::move(points));
    return p;
  }
  Engine engine;
};

// Gives a subscription an owner whose lifetime the scene controls; calls is public so that
// callbacks can count on it.
struct Listener : Behaviour {
  int calls = 0;
};

}  // namespace

TEST_F(PathTest, StraightPathEndsByLoopReverseAndStop) {
  PathCreator& p = Make({{0, 0, 0}, {10, 0, 0}});
  const VertexPath& path = p.path();
  ASSERT_NEAR(path.length(), 10.0f, 1e-4f);
  using E = EndOfPathInstruction;
  struct Case {
    float d;
    E eop;
    float x;
  };
  // Loop wraps by the length: -23 + 30 = 7. Reverse folds with a period of twice the length: 38 -
  // 20 = 18, and 20 - 18 = 2 on the way back. Stop clamps to 0..10. NaN goes to the start under
  // every rule, and an infinite distance must give an end of the path, where plain wrapping would
  // give NaN.
  const Case cases[] = {
      {2.5f, E::Loop, 2.5f},    {12, E::Loop, 2},     {-3, E::Loop, 7},     {-23, E::Loop, 7},
      {30.5f, E::Loop, 0.5f},   {12, E::Reverse, 8},  {-3, E::Reverse, 3},  {25, E::Reverse, 5},
      {38, E::Reverse, 2},      {12, E::Stop, 10},    {-3, E::Stop, 0},     {1e9f, E::Stop, 10},
      {std::nanf(""), E::Loop, 0}, {std::nanf(""), E::Reverse, 0}, {std::nanf(""), E::Stop, 0},
      {INFINITY, E::Loop, 10},  {-INFINITY, E::Stop, 0},
  };
  for (const Case& c : cases) {
    Vector3 q = path.GetPointAtDistance(c.d, c.eop);
    ExpectNear(q, {c.x, 0, 0}, 1e-3f, "d " + std::to_string(c.d) + " rule " + std::to_string(static_cast<int>(c.eop)));
  }
}

TEST_F(PathTest, PointsAreEvenlySpacedAndKeepTheAnchors) {
  PathCreator& p = Make({{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {3, 2, 9}}, false, 0.5f);
  const VertexPath& path = p.path();
  const auto& cum = path.cumulativeLengthAtEachVertex();
  for (std::size_t i = 1; i < cum.size(); ++i) {
    // The lower bound rules out sliver steps, such as a tiny remainder left just before an anchor;
    // the upper bound is the requested spacing plus rounding.
    EXPECT_GT(cum[i] - cum[i - 1], 0.2f) << i;
    EXPECT_LE(cum[i] - cum[i - 1], 0.5f + 1e-3f) << i;
  }
  for (const Vector3& anchor : p.points()) {
    bool found = false;
    // The squared limit of 1e-10 means within 1e-5 units, so an anchor has to be a sample itself,
    // not merely lie near one.
    for (const Vector3& q : path.localPoints()) found = found || (q - anchor).sqrMagnitude() < 1e-10f;
    EXPECT_TRUE(found) << anchor;
  }
}

TEST_F(PathTest, SpacingIsSanitisedAndThePointCountCapped) {
  struct Case {
    float spacing;
    int minPoints, maxPoints;
  };
  // 10 units at 0.1 is 100 steps, so 101 points, with one either way for rounding. A spacing of
  // 1e-9 would ask for about 1e10 points, so the cap has to decide the count, yet the length must
  // still come out as 10.
  const Case cases[] = {
      {-1.0f, 100, 102},   // default 0.1 on a 10 unit path
      {0.0f, 100, 102},
      {std::nanf(""), 100, 102},
      {1e-9f, 50000, VertexPath::kMaxPoints + 2},
  };
  for (const Case& c : cases) {
    PathCreator& p = Make({{0, 0, 0}, {10, 0, 0}}, false, c.spacing);
    EXPECT_GE(p.path().NumPoints(), c.minPoints) << c.spacing;
    EXPECT_LE(p.path().NumPoints(), c.maxPoints) << c.spacing;
    EXPECT_NEAR(p.path().length(), 10.0f, 1e-3f) << c.spacing;
  }
}

TEST_F(PathTest, RotationLooksAlongThePathWithTheProvidersUp) {
  PathCreator& straight = Make({{0, 0, 0}, {10, 0, 0}});
  Quaternion q = straight.path().GetRotationAtDistance(2, EndOfPathInstruction::Stop);
  ExpectNear(q * Vector3::forward(), {1, 0, 0}, 1e-4f);
  ExpectNear(q * Vector3::up(), {0, 1, 0}, 1e-4f);
  ExpectNear(straight.path().localNormals().front(), {0, 0, -1}, 1e-4f);  // right of +x is -z

  // Past the end of a path that turns toward +z: the heading it arrives with.
  PathCreator& corner = Make({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
  q = corner.path().GetRotationAtDistance(1e6f, EndOfPathInstruction::Stop);
  ExpectNear(q * Vector3::forward(), {0, 0, 1}, 2e-2f);
  ExpectNear(q * Vector3::up(), {0, 1, 0}, 1e-4f);
}

TEST_F(PathTest, ProviderTransformCarriesThePathIntoTheWorld) {
  PathCreator& p = Make({{0, 0, 0}, {10, 0, 0}});
  p.transform().SetPosition({5, 0, 2});
  p.transform().SetEulerAngles({0, 90, 0});  // local +x is world -z
  // The yaw turns 4 units of local +x into 4 units of -z, so z is 2 - 4 = -2.
  ExpectNear(p.path().GetPointAtDistance(4, EndOfPathInstruction::Stop), {5, 0, -2}, 1e-4f);
  ExpectNear(p.path().GetRotationAtDistance(4) * Vector3::forward(), {0, 0, -1}, 1e-4f);
  // The path runs from z = 2 toward -z, so z = -4 is 6 units along; the height of 3 is
  // perpendicular to it and adds nothing.
  EXPECT_NEAR(p.path().GetClosestDistanceAlongPath({5, 3, -4}), 6, 1e-4f);
  // Moving the provider later moves its path: nothing is cached in world space.
  p.transform().SetPosition({0, 0, 0});
  ExpectNear(p.path().GetPointAtDistance(4, EndOfPathInstruction::Stop), {0, 0, -4}, 1e-4f);
}

TEST_F(PathTest, ClosestDistanceOnAStraightPath) {
  PathCreator& p = Make({{0, 0, 0}, {10, 0, 0}});
  struct Case {
    Vector3 point;
    float d;
  };
  // Points beyond either end clamp to 0 or 10, and sideways offsets don't count. The last case
  // lies halfway between two samples 0.1 apart, so snapping to the nearest sample would fail it.
  const Case cases[] = {{{3, 5, 0}, 3}, {{-4, 0, 0}, 0}, {{15, 1, 0}, 10}, {{7, -2, 3}, 7}, {{0.05f, 0, 0}, 0.05f}};
  for (const Case& c : cases) EXPECT_NEAR(p.path().GetClosestDistanceAlongPath(c.point), c.d, 1e-4f) << c.point;
}

TEST_F(PathTest, ClosestDistanceOnACurvedPath) {
  // A closed loop through 8 anchors on a circle of radius 5 follows the circle closely.
  PathCreator& loop = Make(Circle(8, 5), true, 0.05f);
  const VertexPath& path = loop.path();
  const float circumference = 2 * Mathf::PI * 5;
  EXPECT_NEAR(path.length(), circumference, circumference * 0.01f);
  // The step of 0.37 is not a multiple of the 0.05 spacing, so most queries fall between samples
  // and test interpolation too.
  for (float d = 0; d < path.length(); d += 0.37f) EXPECT_NEAR(path.GetPointAtDistance(d).magnitude(), 5, 0.1f) << d;

  for (float heading : {10.0f, 100.0f, 181.0f, 300.0f}) {
    const float a = heading * Mathf::Deg2Rad;
    const Vector3 query{8 * std::sin(a), 1, 8 * std::cos(a)};
    const float d = path.GetClosestDistanceAlongPath(query);
    // The loop starts at heading 0 and runs the way headings grow, so distance is proportional to
    // heading: 100 degrees is 100 / 360 of the length. Queries sit outside the circle, at radius 8
    // and height 1, which leaves the nearest heading unchanged.
    EXPECT_NEAR(d, path.length() * heading / 360.0f, path.length() * 0.01f) << heading;
    // The answer is the nearest sampled point along the whole path.
    const float best = Vector3::Distance(path.GetPointAtDistance(d), query);
    for (float s = 0; s < path.length(); s += 0.05f)
      ASSERT_LE(best, Vector3::Distance(path.GetPointAtDistance(s), query) + 1e-4f) << heading << " at " << s;
  }

  // An open arc: the point above its apex is halfway along, by symmetry.
  PathCreator& arc = Make({{0, 0, 0}, {5, 0, 5}, {10, 0, 0}});
  EXPECT_NEAR(arc.path().GetClosestDistanceAlongPath({5, 0, 9}), arc.path().length() / 2, 1e-2f);
}

TEST_F(PathTest, DegeneratePathsNeverProduceNaN) {
  struct Case {
    const char* what;
    std::vector<Vector3> points;
    bool closed;
    Vector3 expect;  // every point query
  };
  // All of these have zero length, where wrapping a distance or normalising a step would divide by
  // zero. Directions and rotations need only be finite, since no heading is defined here.
  const Case cases[] = {
      {"empty", {}, false, {0, 0, 0}},
      {"single", {{2, 1, 3}}, false, {2, 1, 3}},
      {"single closed", {{2, 1, 3}}, true, {2, 1, 3}},
      {"repeated", {{4, 0, 4}, {4, 0, 4}, {4, 0, 4}}, true, {4, 0, 4}},
  };
  using E = EndOfPathInstruction;
  for (const Case& c : cases) {
    PathCreator& p = Make(c.points, c.closed);
    const VertexPath& path = p.path();
    EXPECT_EQ(path.length(), 0.0f) << c.what;
    for (E e : {E::Loop, E::Reverse, E::Stop}) {
      for (float d : {-5.0f, 0.0f, 3.0f, std::nanf("")}) {
        ExpectNear(path.GetPointAtDistance(d, e), c.expect, 1e-6f, c.what);
        Quaternion q = path.GetRotationAtDistance(d, e);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) << c.what;
        EXPECT_TRUE(Finite(path.GetDirectionAtDistance(d, e))) << c.what;
      }
    }
    EXPECT_EQ(path.GetClosestDistanceAlongPath({1, 2, 3}), 0.0f) << c.what;
    EXPECT_TRUE(Finite(path.GetClosestPointOnPath({1, 2, 3}))) << c.what;
  }
}

TEST_F(PathTest, RepeatedAnchorInsideAPathIsSkipped) {
  PathCreator& p = Make({{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(p.path().length(), 10, 1e-3f);
  // Two equal anchors span no direction, so a tangent taken between them would be zero or NaN;
  // every tangent must still point along +x.
  for (const Vector3& t : p.path().localTangents()) ExpectNear(t, {1, 0, 0}, 1e-4f);
}

TEST_F(PathTest, NonFinitePointsAreDropped) {
  PathCreator& p = Make({{0, 0, 0}, {NAN, 0, 0}, {10, 0, 0}});
  EXPECT_EQ(p.points().size(), 2u);
  EXPECT_NEAR(p.path().length(), 10, 1e-4f);
  EXPECT_EQ(Debug::Sink().Count("non-finite points dropped"), 1u);
}

TEST_F(PathTest, ChangeNotificationSkipsAndDropsDestroyedSubscribers) {
  PathCreator& p = Make({{0, 0, 0}, {10, 0, 0}});
  GameObject& a = engine.scene().CreateGameObject("A");
  GameObject& b = engine.scene().CreateGameObject("B");
  Listener& la = a.AddComponent<Listener>();
  Listener& lb = b.AddComponent<Listener>();
  float seenLength = 0;
  // Subscribing comes after Make, so the edits that built the path are not counted.
  p.SubscribePathUpdated(la, [&] {
    ++la.calls;
    // Reading the length here requires the path to reflect the new points before subscribers are
    // called.
    seenLength = p.path().length();  // the subscriber reads the edited path
  });
  int* lbCalls = &lb.calls;
  int bCallsAfterDeath = 0;
  p.SubscribePathUpdated(lb, [&, lbCalls] {
    ++*lbCalls;
    ++bCallsAfterDeath;
  });
  p.SetPoints({{0, 0, 0}, {20, 0, 0}});
  EXPECT_EQ(la.calls, 1);
  EXPECT_EQ(bCallsAfterDeath, 1);
  EXPECT_NEAR(seenLength, 20, 1e-3f);

  engine.scene().Destroy(&b);
  engine.Tick(0.02f);  // the destroy takes effect at the end of the frame
  bCallsAfterDeath = 0;
  // Checked before any further edit, so the dead subscriber must already be out of the count
  // without a notification to flush it.
  EXPECT_EQ(p.pathUpdatedSubscriberCount(), 1u);
  p.SetClosed(true);
  p.NotifyPathModified();
  // One call each from SetPoints, SetClosed and NotifyPathModified.
  EXPECT_EQ(la.calls, 3);
  EXPECT_EQ(bCallsAfterDeath, 0);
}

TEST_F(PathTest, SubscribersMayUnsubscribeAndSubscribeWhileNotified) {
  PathCreator& p = Make({{0, 0, 0}, {10, 0, 0}});
  GameObject& go = engine.scene().CreateGameObject("L");
  Listener& l = go.AddComponent<Listener>();
  int first = 0, second = 0, late = 0;
  PathCreator::SubscriptionId firstId = 0;
  // The id exists only once the call returns, so the lambda captures firstId by reference and
  // reads it when notified. It goes on using its captures after unsubscribing itself, so its
  // closure must stay alive until it returns.
  firstId = p.SubscribePathUpdated(l, [&] {
    ++first;
    p.UnsubscribePathUpdated(firstId);
    p.SubscribePathUpdated(l, [&] { ++late; });
  });
  p.SubscribePathUpdated(l, [&] { ++second; });
  p.NotifyPathModified();
  EXPECT_EQ(first, 1);
  // Removing the first entry during the pass must not make the pass skip the one after it.
  EXPECT_EQ(second, 1);
  EXPECT_EQ(late, 0);  // added during the pass: from the next edit on
  p.NotifyPathModified();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(p.pathUpdatedSubscriberCount(), 2u);
}

TEST_F(PathTest, TemplateBuildsTheProviderAndNamesTheEndRules) {
  // Registration comes first: the enum lookup and the "PathCreator" type name in the template
  // below both depend on it.
  RegisterPathTypes(TypeRegistry::Instance());
  const EnumTable* rules = FindEnumTable(std::type_index(typeid(EndOfPathInstruction)));
  ASSERT_TRUE(rules);
  ASSERT_TRUE(rules->ValueOf("Reverse"));
  EXPECT_EQ(*rules->ValueOf("Reverse"), 1);

  // The clock value keeps the folder name distinct from those of other runs.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ld_path_test_" + std::to_string(stamp));
  std::filesystem::create_directories(dir / "Level");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the load reads the file.
  std::ofstream(dir / "Level" / "Light.json")
      << R"({"name": "LightPath", "components": [{"type": "PathCreator",
             "points": [[0, 0, 0], [4, 0, 0], [4, 0, 4]], "isClosed": true, "spacing": 0.25}]})";
  Application::SetAssetsPath(dir.string());
  // Without this, a template already loaded under the same name could be returned in place of the
  // file just written.
  Resources::ClearCache();
  Ref<GameObject> go = Instantiate(Resources::Load("Level/Light"));
  // Removed before the assertions, because a failing ASSERT returns from the test and would leave
  // the folder behind.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(go);
  Ref<PathCreator> p = go->GetComponent<PathCreator>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->points().size(), 3u);
  EXPECT_TRUE(p->isClosed());
  EXPECT_FLOAT_EQ(p->spacing(), 0.25f);
  EXPECT_TRUE(p->path().isClosedLoop());
  ExpectNear(p->path().GetPointAtDistance(p->path().length()), {0, 0, 0}, 1e-4f);  // a loop ends where it began
}

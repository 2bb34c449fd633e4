// Physics::RaycastFan: every ray of a fan answers exactly as its own Raycast would, in the cases
// a gathered list can get wrong (ties, rays along faces, origins inside shapes, reaches ending
// on a hit, filters, moved bodies), and bad input is handled as Raycast handles it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

// The engine and its world belong to the PhysicsTest base, so a test starts without colliders or
// gathered fans from another test.
class FanTest : public PhysicsTest {
 protected:
  // Casts the fan and checks each ray against its own Raycast bit for bit, both the ray cast
  // before (through the trees) and after (which the fan's gathering may serve, also with another
  // filter); returns the fan's hits.
  std::vector<RaycastHit> Fan(Vector3 origin, const std::vector<Vector3>& dirs, float maxDistance = Mathf::Infinity,
                              int mask = Physics::DefaultRaycastLayers,
                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    // Slots start without a collider, and a ray that misses leaves its slot that way; ExpectSame
    // reads a null collider in the wanted hit as a miss.
    std::vector<RaycastHit> before(dirs.size()), others(dirs.size());
    std::vector<bool> hit(dirs.size());
    // The second filter has to differ from the one under test, or the later casts would prove
    // nothing new: AllLayers is swapped for layer 0 alone, any other mask for AllLayers.
    const int otherMask = mask == Physics::AllLayers ? 1 : Physics::AllLayers;
    int expected = 0;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
      // The assignment yields the bool that is added, so expected ends as the number of rays that
      // hit, which is what RaycastFan returns.
      expected += hit[i] = Physics::Raycast(origin, dirs[i], before[i], maxDistance, mask, q);
      // Collide is passed instead of q so that triggers show up here even when the fan itself is
      // told to ignore them.
      Physics::Raycast(origin, dirs[i], others[i], maxDistance, otherMask, QueryTriggerInteraction::Collide);
    }
    std::vector<RaycastHit> hits(dirs.size());
    EXPECT_EQ(Physics::RaycastFan(origin, dirs, hits, maxDistance, mask, q), expected);
    for (std::size_t i = 0; i < dirs.size(); ++i) {
      // A fan gives no bool per ray, so a set collider stands in for one.
      ExpectSame(hits[i], hits[i].collider.Get() != nullptr, before[i], i, "fan");
      RaycastHit after;
      // ExpectSame takes the hit by reference, so it reads what Raycast wrote whichever argument
      // is evaluated first.
      ExpectSame(after, Physics::Raycast(origin, dirs[i], after, maxDistance, mask, q), before[i], i, "after");
      // The slot is reused and may still hold the previous hit when this ray misses; the returned
      // bool is what tells the two apart.
      ExpectSame(after,
                 Physics::Raycast(origin, dirs[i], after, maxDistance, otherMask, QueryTriggerInteraction::Collide),
                 others[i], i, "other filter");
    }
    return hits;
  }
  static void ExpectSame(const RaycastHit& got, bool gotHit, const RaycastHit& want, std::size_t i, const char* what) {
    const bool wantHit = want.collider.Get() != nullptr;
    EXPECT_EQ(gotHit && got.collider.Get() != nullptr, wantHit) << what << " ray " << i;
    // A disagreement about hitting was reported just above, and a miss has no further fields worth
    // comparing.
    if (!gotHit || !wantHit) return;
    EXPECT_EQ(got.collider.Get(), want.collider.Get()) << what << " ray " << i;
    // Compared without a tolerance: a fan that reached the same surface by different arithmetic
    // would fail here.
    EXPECT_EQ(got.distance, want.distance) << what << " ray " << i;
    EXPECT_EQ(got.point, want.point) << what << " ray " << i;
    EXPECT_EQ(got.normal, want.normal) << what << " ray " << i;
    EXPECT_EQ(got.rigidbody.Get(), want.rigidbody.Get()) << what << " ray " << i;
    EXPECT_EQ(got.transform.Get(), want.transform.Get()) << what << " ray " << i;
  }
  // Steps evenly from the first angle to the last, both included, with 0 along +z and 90 along +x.
  // It divides by n - 1, so n must be at least 2. Spread(85, 95, 5) gives 85, 87.5, 90, 92.5 and
  // 95, which puts +x at index 2. A y other than 0 makes the directions longer than 1.
  static std::vector<Vector3> Spread(float fromDeg, float toDeg, int n, float y = 0) {
    std::vector<Vector3> d;
    for (int i = 0; i < n; ++i) {
      const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(n - 1)) * Mathf::Deg2Rad;
      d.push_back({std::sin(a), y, std::cos(a)});
    }
    return d;
  }
  // A miss gets a name of its own, so hits and misses can be expected with the same comparison.
  static std::string NameOf(const RaycastHit& h) { return h.collider ? h.collider->gameObject().name() : "-"; }
};

TEST_F(FanTest, EqualDistancesGoToTheColliderEnabledFirst) {
  // Two boxes whose front faces share the plane x = 2: every ray between them is a tie.
  BoxCollider& later = Box("Later", {2.5f, 0.4f, 0});
  // Later spans y from -0.1 to 0.9 and First from -0.9 to 0.1, so rays at y = 0 strike both faces.
  BoxCollider& first = Box("First", {2.5f, -0.4f, 0});
  // Later was created before First. Enabling it again moves it behind, so a win for First shows
  // that the order of enabling decides, not the order of creation.
  later.SetEnabled(false);
  later.SetEnabled(true);  // enabled again: now after First
  const std::vector<Vector3> dirs = {Vector3::right(), {1, 0, 0.01f}, {1, 0, -0.01f}};
  for (const RaycastHit& h : Fan({0, 0, 0}, dirs)) EXPECT_EQ(NameOf(h), "First");
  // The same trick the other way round: the geometry stays as it was and only the winner changes.
  first.SetEnabled(false);
  first.SetEnabled(true);
  for (const RaycastHit& h : Fan({0, 0, 0}, dirs)) EXPECT_EQ(NameOf(h), "Later");
}

TEST_F(FanTest, RaysAlongFacesAndBetweenTouchingBoxes) {
  // A wall of touching unit boxes: the fan's plane is their top face, and rays run exactly along
  // the seams between them.
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 3; ++j)
      Box(Numbered("Brick", i * 3 + j), {5 + static_cast<float>(j), 0, static_cast<float>(i) - 6});
  // The counter runs on through the test, so only its growth is checked.
  const int served = world().stats().raysFromFans;
  Fan({0, 0.5f, 0}, Spread(0, 180, 61), 30);
  // Fan casts two rays per direction after the fan, one with each filter: 2 * 61 = 122. The two it
  // casts before the fan must not add to the count.
  EXPECT_EQ(world().stats().raysFromFans - served, 2 * 61) << "rays after a fan come from its gathering";
  // Bricks are centred on whole z values, so z = 0.5 is the seam between the rows at 0 and 1. A
  // negative zero equals zero but divides to minus infinity, which can upset a box test that uses
  // reciprocals.
  Fan({0, 0, 0.5f}, {Vector3::right(), {1, 0, -0.0f}, {1, -0.0f, 0}});
  Fan({0, 0, 0}, Spread(30, 150, 90));
  const auto hits = Fan({0, 0, 0}, Spread(90, 90.5f, 5));
  // A brick's number is i * 3 + j. The ray along +x meets the row at z = 0 (i = 6) in its nearest
  // column (j = 0), so 6 * 3 + 0 = 18.
  EXPECT_EQ(NameOf(hits[0]), "Brick18");
}

TEST_F(FanTest, OriginInsideShapesSeesWhatLiesBeyond) {
  Box("Around", {0, 0, 0}, {4, 4, 4});
  Make("Pillar", {{0, 0, 0}}).AddComponent<CapsuleCollider>().SetRadius(1);
  Sphere("Ahead", {5, 0, 0});
  // All three rays start inside both Around and Pillar, so neither may be reported.
  const auto hits = Fan({0, 0, 0}, {Vector3::right(), Vector3::left(), Vector3::forward()});
  EXPECT_EQ(NameOf(hits[0]), "Ahead");
  // Nothing stands to the left except Around's own far side at x = -2, and leaving a shape is not
  // a hit.
  EXPECT_EQ(NameOf(hits[1]), "-");
  // On the surface and pointing in: a hit at distance 0.
  const auto onFace = Fan({-2, 0, 0}, {Vector3::right(), Vector3::left()});
  EXPECT_EQ(NameOf(onFace[0]), "Around");
  EXPECT_EQ(onFace[0].distance, 0);
}

TEST_F(FanTest, ReachEndingExactlyAtAHitStillHitsIt) {
  Box("Wall", {5, 0, 0});
  Sphere("Ball", {0, 0, 5});
  RaycastHit wall;
  // The reach is taken from a measured cast, not written as 4.5, so it is the very float the fan
  // will compare with.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::right(), wall));
  const auto at = Fan({0, 0, 0}, {Vector3::right(), Vector3::forward()}, wall.distance);
  EXPECT_EQ(NameOf(at[0]), "Wall");
  EXPECT_EQ(at[0].distance, wall.distance);
  // The ball's surface is also 4.5 away (5 - 0.5), so a curved shape is tested at the limit too.
  EXPECT_EQ(NameOf(at[1]), "Ball");
  // The next float towards zero is the longest reach that is still too short.
  const auto below = Fan({0, 0, 0}, {Vector3::right()}, std::nextafter(wall.distance, 0.0f));
  EXPECT_EQ(NameOf(below[0]), "-");
}

TEST_F(FanTest, MasksTriggersAndDisabledColliders) {
  // The boxes stand in a row along +x, and each filter below lets the ray pass one more of them: a
  // trigger, a box on layer 9, a disabled one, an inactive one and a plain one.
  Box("Zone", {2, 0, 0}).SetIsTrigger(true);
  Box("Layered", {4, 0, 0}).gameObject().SetLayer(9);
  BoxCollider& off = Box("Off", {6, 0, 0});
  Box("Inactive", {7, 0, 0}).gameObject().SetActive(false);
  Box("Last", {9, 0, 0});
  off.SetEnabled(false);
  const std::vector<Vector3> dirs = {Vector3::right(), {1, 0, 0.001f}};
  EXPECT_EQ(NameOf(Fan({0, 0, 0}, dirs)[0]), "Zone");
  EXPECT_EQ(NameOf(Fan({0, 0, 0}, dirs, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore)[0]), "Layered");
  // The mask holds every layer except 9, so with triggers ignored both Zone and Layered drop out.
  EXPECT_EQ(NameOf(Fan({0, 0, 0}, dirs, 100, ~(1 << 9), QueryTriggerInteraction::Ignore)[0]), "Last");
  // The next fan passes UseGlobal, so this setting is what hides Zone from it; its mask of layer 0
  // hides Layered.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(NameOf(Fan({0, 0, 0}, dirs, 100, 1 << 0)[0]), "Last");
  Physics::SetQueriesHitTriggers(true);
  off.SetEnabled(true);
  EXPECT_EQ(NameOf(Fan({0, 0, 0}, dirs, 100, 1 << 0, QueryTriggerInteraction::Ignore)[0]), "Off");
  // An empty mask selects no layer, so even the plain boxes are passed.
  EXPECT_EQ(NameOf(Fan({0, 0, 0}, dirs, 100, 0)[0]), "-");
}

TEST_F(FanTest, RaysAfterAFanSeeFilterAndWorldChanges) {
  BoxCollider& near = Box("Near", {3, 0, 0});
  Box("Far", {6, 0, 0});
  const std::vector<Vector3> dirs = Spread(85, 95, 5);
  std::vector<RaycastHit> hits(dirs.size());
  // Origin, reach and mask match those of the fan below, and +x lies inside its spread, so the
  // fan's gathering can answer this ray.
  auto single = [&] {
    RaycastHit h;
    return Physics::Raycast({0, 0, 0}, Vector3::right(), h, 20, 1 << 0) ? NameOf(h) : std::string("-");
  };
  auto fan = [&] { Physics::RaycastFan({0, 0, 0}, dirs, hits, 20, 1 << 0); };
  const int served = world().stats().raysFromFans;
  fan();
  EXPECT_EQ(single(), "Near");
  near.gameObject().SetLayer(3);  // read live: no sync, no notice to the world
  EXPECT_EQ(single(), "Far");
  near.gameObject().SetLayer(0);
  // Near is on layer 0 again, so from here only the trigger flag and the global setting decide
  // whether it counts.
  near.SetIsTrigger(true);
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(single(), "Far");
  Physics::SetQueriesHitTriggers(true);
  EXPECT_EQ(single(), "Near");
  // All four single casts came from one gathering, although layer, trigger flag and global setting
  // changed in between. The filter therefore has to be applied per ray, not fixed when the fan
  // gathers.
  EXPECT_EQ(world().stats().raysFromFans - served, 4);
  fan();
  Physics::SetAutoSyncTransforms(false);
  near.transform().SetPosition({4, 0, 0});
  RaycastHit h;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::right(), h, 20, 1 << 0));
  // The face is still taken at 3 - 0.5 = 2.5, because the move to x = 4 waits for a sync.
  EXPECT_NEAR(h.distance, 2.5f, 1e-5f) << "not synced yet";
  Physics::SetAutoSyncTransforms(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::right(), h, 20, 1 << 0));
  // With automatic sync on again the cast picks up the waiting move, and the old gathering must
  // not answer: 4 - 0.5 = 3.5.
  EXPECT_NEAR(h.distance, 3.5f, 1e-5f);
  fan();
  // The latest gathering was made while Near was enabled, so it must not be trusted after this.
  near.SetEnabled(false);
  EXPECT_EQ(single(), "Far");
  fan();
  scene().DestroyImmediate(&near.gameObject());
  EXPECT_EQ(single(), "Far");
  // Another origin, another reach, or a ray leaving the fan's reach: the trees answer.
  fan();
  const int before = world().stats().raysFromFans;
  EXPECT_TRUE(Physics::Raycast({0, 0, 0.001f}, Vector3::right(), 20, 1 << 0));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::right(), 19, 1 << 0));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::left(), 20, 1 << 0));
  EXPECT_EQ(world().stats().raysFromFans, before);
}

TEST_F(FanTest, EachOfSeveralFansServesItsOwnRaysUntilTheWorldChanges) {
  // Views look first and draw later: each drawing's edge rays follow its own fan, not the last.
  for (int i = 0; i < 8; ++i) Box(Numbered("Post", i), {static_cast<float>(i) * 3 - 10, 0, 4});
  Sphere("Ball", {2, 0, -3});
  // The second and fourth origins are only 0.25 apart, so a gathering picked by rough position
  // would give wrong distances.
  const std::vector<Vector3> origins = {{-9, 0, 0}, {0, 0, 0}, {9, 0, 0}, {0, 0, 0.25f}};
  const std::vector<Vector3> dirs = Spread(-60, 240, 31);
  // Both spreads step by 10 degrees and this one starts 5 later, so each ray falls midway between
  // two fan rays and repeats none of them.
  const std::vector<Vector3> between = Spread(-55, 235, 30);  // inside each fan's reach
  // Filled before any fan is cast, so these answers come from the trees.
  std::vector<std::vector<RaycastHit>> want(origins.size(), std::vector<RaycastHit>(between.size()));
  for (std::size_t o = 0; o < origins.size(); ++o)
    for (std::size_t i = 0; i < between.size(); ++i) Physics::Raycast(origins[o], between[i], want[o][i], 6);
  std::vector<RaycastHit> hits(dirs.size());
  // All four fans are cast before any ray is repeated, so earlier gatherings must survive later
  // ones. The hits are overwritten each time and not read.
  for (Vector3 origin : origins) Physics::RaycastFan(origin, dirs, hits, 6);
  const int served = world().stats().raysFromFans;
  for (std::size_t o = 0; o < origins.size(); ++o)
    for (std::size_t i = 0; i < between.size(); ++i) {
      RaycastHit h;
      ExpectSame(h, Physics::Raycast(origins[o], between[i], h, 6), want[o][i], i, "after several fans");
    }
  // Four origins with 30 rays each: all 120 must be served.
  EXPECT_EQ(world().stats().raysFromFans - served, static_cast<int>(origins.size() * between.size()));
  Step();  // a physics step may move anything: no fan serves
  const int stepped = world().stats().raysFromFans;
  for (std::size_t o = 0; o < origins.size(); ++o) {
    RaycastHit h;
    // Nothing in this scene moved during the step, so the answers stay the same; only their source
    // changes, as the counter shows below.
    ExpectSame(h, Physics::Raycast(origins[o], between[3], h, 6), want[o][3], 3, "after a step");
  }
  EXPECT_EQ(world().stats().raysFromFans, stepped);
}

TEST_F(FanTest, MovedBodiesAreSeenAsSingleRaysSeeThem) {
  CharacterController& runner = Controller("Runner", {5, -1, 0});
  // The object stands at y = -1 and the centre is raised by 1, which puts the middle of the
  // capsule at the height of the rays.
  runner.SetCenter({0, 1, 0});
  runner.SetRadius(0.5f);
  runner.SetHeight(2);
  Box("Back", {12, 0, 0});
  Step();
  const std::vector<Vector3> dirs = Spread(80, 100, 9);
  // Nine rays from 80 to 100 degrees are 2.5 apart, so index 4 is the one along +x.
  EXPECT_EQ(NameOf(Fan({0, 0, 0}, dirs)[4]), "Runner");
  runner.transform().SetPosition({8, -1, 0});  // the small tree refits
  // Centre minus radius: 8 - 0.5 = 7.5.
  EXPECT_NEAR(Fan({0, 0, 0}, dirs)[4].distance, 7.5f, 1e-5f);
  Physics::SetAutoSyncTransforms(false);
  runner.transform().SetPosition({5, -1, 0});
  EXPECT_NEAR(Fan({0, 0, 0}, dirs)[4].distance, 7.5f, 1e-5f) << "not synced yet";
  // The physics step syncs transforms even with automatic sync off, so the runner is then found at
  // 5 - 0.5 = 4.5.
  Step();
  EXPECT_NEAR(Fan({0, 0, 0}, dirs)[4].distance, 4.5f, 1e-5f);
  Physics::SetAutoSyncTransforms(true);
  runner.gameObject().SetActive(false);
  EXPECT_EQ(NameOf(Fan({0, 0, 0}, dirs)[4]), "Back");
}

TEST_F(FanTest, BadInputHitsNothingAndClearsTheHits) {
  Box("Box", {0, 0, 0}, {100, 100, 100});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One good direction, a zero one, a NaN one and a tiny one. The square of 1e-20 is 1e-40, below
  // the smallest normal float, so taking the length the plain way loses precision; the ray must
  // still count as +x.
  std::vector<Vector3> dirs = {{1, 0, 0}, {0, 0, 0}, {nan, 0, 0}, {1e-20f, 0, 0}};
  const auto hits = Fan({-60, 0, 0}, dirs, 100);
  EXPECT_EQ(NameOf(hits[0]), "Box");
  EXPECT_EQ(NameOf(hits[1]), "-");
  EXPECT_EQ(NameOf(hits[2]), "-");
  EXPECT_EQ(NameOf(hits[3]), "Box");
  for (Vector3 origin : {Vector3(nan, 0, 0), Vector3(-60, 0, 0)})
    for (float reach : {-1.0f, nan, 100.0f}) {
      // The finite origin with a reach of 100 is the one valid pair, and it would hit.
      if (reach == 100.0f && !std::isnan(origin.x)) continue;
      std::vector<RaycastHit> out(dirs.size());
      out[0].distance = -7;
      // The slot is given an old hit first. A refused fan has to clear it, whereas a refused
      // single Raycast leaves its hit alone.
      out[0].collider = Ref<Collider>(hits[0].collider.Get());
      EXPECT_EQ(Physics::RaycastFan(origin, dirs, out, reach), 0);
      EXPECT_TRUE(out[0].collider == nullptr);
    }
  // Only as many rays as there are hit slots are cast.
  std::vector<RaycastHit> one(1);
  EXPECT_EQ(Physics::RaycastFan({-60, 0, 0}, dirs, one, 100), 1);
  // The other way round: a free slot but no directions casts nothing.
  EXPECT_EQ(Physics::RaycastFan({-60, 0, 0}, {}, one, 100), 0);
}

}  // namespace
}  // namespace physics_test

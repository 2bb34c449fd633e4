// Physics::Raycast through components: shapes under their transforms, which collider wins,
// what is ignored, and when moved colliders are seen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "physics_fixture.h"

namespace physics_test {
namespace {

// One row of the table: a shape, where it is placed, a ray, and what the ray should find. Distance
// and normal are read only in rows that expect a hit.
struct ShapeRayCase {
  const char* name;
  std::function<void(GameObject&)> add;  // puts the collider on the object
  Pose pose;
  Vector3 parentScale;  // the object sits under a parent with this scale
  Vector3 origin, direction;
  bool hit;
  float distance;
  Vector3 normal;  // checked when its length is not zero
};

// The returned function copies its parameters, because it runs long after this call, when the
// row's test starts. Size is multiplied by scale and then turned: a unit box at scale (4, 1, 1)
// with yaw 90 is 4 long on world z, so a ray from z = -10 hits at 10 - 2 = 8, while one along x
// hits at 10 - 0.5 = 9.5.
auto BoxOf(Vector3 size, Vector3 center = {}) {
  return [=](GameObject& go) {
    auto& c = go.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetCenter(center);
  };
}
// A sphere stays round, so its radius takes the largest scale by absolute value: 0.5 under (1, 3,
// 2) becomes 1.5, and a ray from 10 away hits at 8.5. Radius 1 under (-1.5, 1, 1) also becomes
// 1.5.
auto SphereOf(float radius, Vector3 center = {}) {
  return [=](GameObject& go) {
    auto& c = go.AddComponent<SphereCollider>();
    c.SetRadius(radius);
    c.SetCenter(center);
  };
}
// Direction 0, 1 or 2 is the local x, y or z axis, and height includes both caps. Height takes the
// scale of that axis and radius the larger of the other two. With radius 0.5, height 4 along x and
// scale (1, 2, 3), the end is at 2 and the side at 1.5, which gives distances of 8 and 8.5 from 10
// away.
auto CapsuleOf(float radius, float height, int direction, Vector3 center = {}) {
  return [=](GameObject& go) {
    auto& c = go.AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    c.SetDirection(direction);
    c.SetCenter(center);
  };
}
// A controller ignores rotation but not scale. Rolled by 90 its top is still at y = 1, so a ray
// from y = 10 hits at 9; lying down it would be 9.5. Under scale (2, 3, 1) the height of 2 becomes
// 6, the top is at 3 and the distance 7.
auto ControllerOf(float radius, float height, Vector3 center = {}) {
  return [=](GameObject& go) {
    auto& c = go.AddComponent<CharacterController>();
    c.SetRadius(radius);
    c.SetHeight(height);
    c.SetCenter(center);
  };
}

// One test body runs for all rows; the fixture is built anew for each, so rows cannot affect each
// other.
class ShapeRayTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeRayCase> {};

TEST_P(ShapeRayTest, HitsTheTransformedShape) {
  const ShapeRayCase& c = GetParam();
  // The parent's scale applies to the offset as well as the size. For a unit box centred at z = 1
  // under scale 2, the centre moves to 2 and the half size becomes 1, so the front is at z = 1, 11
  // from the origin at -10.
  GameObject& parent = Make("Parent", {{}, {}, c.parentScale});
  GameObject& go = Make("Shape", c.pose, &parent.transform());
  c.add(go);
  RaycastHit hit;
  ASSERT_EQ(Physics::Raycast(c.origin, c.direction, hit, 100), c.hit);
  if (!c.hit) return;
  EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
  // Distance is in world units along the unit direction, so a row needs no point of its own and
  // may give a direction of any length. From (-5, -5, 0) along (3, 3, 0), 4 * root 2 leads to (-1,
  // -1, 0).
  Vector3 expectedPoint = c.origin + c.direction.normalized() * c.distance;
  EXPECT_NEAR((hit.point - expectedPoint).magnitude(), 0.0f, 1e-4f);
  // Rows leave the normal at zero where it is not settled: the diagonal ray meets the box on an
  // edge, where two faces could each claim it.
  if (c.normal.sqrMagnitude() > 0) {
    EXPECT_NEAR((hit.normal - c.normal.normalized()).magnitude(), 0.0f, 1e-4f);
  }
  EXPECT_EQ(hit.collider.Get(), go.GetComponent<Collider>().Get());
  // No rigidbody is involved, so the transform is that of the shape itself and not of its parent.
  EXPECT_EQ(hit.transform.Get(), &go.transform());
}

// Half the diagonal of a square with side 2. For the box turned 45 degrees, the slanted face at z
// = 0.3 lies at x = -(root 2 - 0.3), hence the expected distance of 10 - root 2 + 0.3.
const float kRoot2 = std::sqrt(2.0f);
const Vector3 kOne{1, 1, 1};

// Rotations follow the engine's convention: yaw 90 turns +z (forward) onto +x, so the local x
// axis ends up on world -z; pitch 90 turns +z onto -y.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRayTest,
    ::testing::Values(
        ShapeRayCase{"box", BoxOf({2, 2, 2}), {}, kOne, {-10, 0, 0}, {1, 0, 0}, true, 9, {-1, 0, 0}},
        ShapeRayCase{"box stretched then turned, along z", BoxOf(kOne), {{}, {0, 90, 0}, {4, 1, 1}}, kOne,
                     {0, 0, -10}, {0, 0, 1}, true, 8, {0, 0, -1}},
        ShapeRayCase{"box stretched then turned, along x", BoxOf(kOne), {{}, {0, 90, 0}, {4, 1, 1}}, kOne,
                     {-10, 0, 0}, {1, 0, 0}, true, 9.5f, {-1, 0, 0}},
        ShapeRayCase{"box turned 45, slanted face", BoxOf({2, 2, 2}), {{}, {0, 45, 0}}, kOne, {-10, 0, 0.3f},
                     {1, 0, 0}, true, 10 - kRoot2 + 0.3f, {-1, 0, 1}},
        ShapeRayCase{"box centre offset under a scaled parent", BoxOf({1, 1, 1}, {0, 0, 1}), {}, {2, 2, 2},
                     {0, 0, -10}, {0, 0, 1}, true, 11, {0, 0, -1}},
        ShapeRayCase{"box mirrored by a negative scale", BoxOf(kOne), {{}, {}, {-2, 1, 1}}, kOne, {-10, 0, 0},
                     {1, 0, 0}, true, 9, {-1, 0, 0}},
        ShapeRayCase{"box passed above", BoxOf(kOne), {{}, {}, {1, 3, 1}}, kOne, {-10, 1.6f, 0}, {1, 0, 0},
                     false, 0, {}},
        ShapeRayCase{"box diagonal direction is normalised", BoxOf({2, 2, 2}), {}, kOne, {-5, -5, 0}, {3, 3, 0},
                     true, 4 * kRoot2, {}},
        ShapeRayCase{"sphere scaled by its largest axis", SphereOf(0.5f), {{}, {}, {1, 3, 2}}, kOne, {-10, 0, 0},
                     {1, 0, 0}, true, 8.5f, {-1, 0, 0}},
        ShapeRayCase{"sphere centre scaled and turned", SphereOf(0.5f, {1, 0, 0}), {{}, {0, 90, 0}, {2, 2, 2}}, kOne,
                     {0, 0, -10}, {0, 0, 1}, true, 7, {0, 0, -1}},
        ShapeRayCase{"sphere negative scale", SphereOf(1), {{}, {}, {-1.5f, 1, 1}}, kOne, {0, -10, 0}, {0, 1, 0},
                     true, 8.5f, {0, -1, 0}},
        ShapeRayCase{"capsule along x, cap end", CapsuleOf(0.5f, 4, 0), {{}, {}, {1, 2, 3}}, kOne, {-10, 0, 0},
                     {1, 0, 0}, true, 8, {-1, 0, 0}},
        ShapeRayCase{"capsule along x, side", CapsuleOf(0.5f, 4, 0), {{}, {}, {1, 2, 3}}, kOne, {0.4f, 0, -10},
                     {0, 0, 1}, true, 8.5f, {0, 0, -1}},
        ShapeRayCase{"capsule along z pitched upright", CapsuleOf(0.5f, 3, 2), {{}, {90, 0, 0}}, kOne, {0, -10, 0},
                     {0, 1, 0}, true, 8.5f, {0, -1, 0}},
        ShapeRayCase{"capsule shorter than its width is a sphere", CapsuleOf(1, 1, 1), {}, kOne, {0, 10, 0},
                     {0, -1, 0}, true, 9, {0, 1, 0}},
        ShapeRayCase{"capsule missed beside the cap", CapsuleOf(0.5f, 2, 1), {}, kOne, {0.45f, 10, 0.45f},
                     {0, -1, 0}, false, 0, {}},
        ShapeRayCase{"controller stays upright when rolled", ControllerOf(0.5f, 2), {{}, {0, 0, 90}}, kOne,
                     {0, 10, 0}, {0, -1, 0}, true, 9, {0, 1, 0}},
        ShapeRayCase{"controller scaled", ControllerOf(0.5f, 2), {{}, {}, {2, 3, 1}}, kOne, {0, 10, 0}, {0, -1, 0},
                     true, 7, {0, 1, 0}},
        ShapeRayCase{"controller centre", ControllerOf(0.5f, 2, {0, 1, 0}), {{3, 0, 0}}, kOne, {-10, 1.5f, 0},
                     {1, 0, 0}, true, 12.5f, {-1, 0, 0}}),
    [](const ::testing::TestParamInfo<ShapeRayCase>& info) {
      // Test names may hold only letters, digits and underscores, and must be unique within the
      // suite. Row names should therefore differ in more than punctuation or spaces.
      std::string n = info.param.name;
      // Passing a negative char to isalnum is undefined, hence the cast to unsigned char.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(PhysicsTest, NearestOfSeveralWinsWhateverTheOrder) {
  Box("Far", {6, 0, 0});
  Sphere("Near", {2, 0, 0}, 0.5f);
  Box("Middle", {4, 0, 0});
  Box("Behind", {-4, 0, 0});
  RaycastHit hit;
  // Near was created second and has others on both sides of it in creation order, so neither the
  // first nor the last one found would be right.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Near");
  EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
  // The opposite ray may see only what lies ahead of it, even though Near is closer to the origin
  // than Behind.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Behind");
}

TEST_F(PhysicsTest, MaxDistanceCutsTheRay) {
  Box("Wall", {5, 0, 0});
  // The wall's face is at 5 - 0.5 = 4.5, a value that floats hold exactly. A reach of 4.4 falls
  // short, and one equal to the distance still hits.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.4f));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.5f));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));  // unlimited by default
}

TEST_F(PhysicsTest, LayerMaskSelectsLayers) {
  BoxCollider& near = Box("Near", {2, 0, 0});
  BoxCollider& far = Box("Far", {5, 0, 0});
  near.gameObject().SetLayer(8);
  far.gameObject().SetLayer(9);
  // Near is on layer 8 and Far on layer 9. A mask with both gives the nearer one, and a mask of
  // layer 0 finds nothing because neither is there.
  struct Case {
    int mask;
    const char* expected;  // null: no hit
  } cases[] = {
      {Physics::AllLayers, "Near"}, {1 << 8, "Near"}, {1 << 9, "Far"}, {(1 << 8) | (1 << 9), "Near"},
      {1 << 0, nullptr},           {0, nullptr},      {~(1 << 8), "Far"},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, c.mask);
    ASSERT_EQ(got, c.expected != nullptr) << "mask " << c.mask;
    if (got) {
      EXPECT_EQ(hit.collider->gameObject().name(), c.expected) << "mask " << c.mask;
    }
  }
  // A layer change needs no sync.
  near.gameObject().SetLayer(9);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, 1 << 9));
  EXPECT_EQ(hit.collider->gameObject().name(), "Near");
}

TEST_F(PhysicsTest, DefaultMaskSkipsTheIgnoreRaycastLayer) {
  // Layer 2 is left out of the default mask but is part of AllLayers, so the second cast below
  // finds this box.
  Box("Ignored", {2, 0, 0}).gameObject().SetLayer(2);
  Box("Seen", {5, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Seen");
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, Physics::AllLayers));
  EXPECT_EQ(hit.collider->gameObject().name(), "Ignored");
}

TEST_F(PhysicsTest, RaysHitTriggersUnlessTold) {
  Box("Zone", {2, 0, 0}).SetIsTrigger(true);
  Box("Wall", {5, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
  // The argument beats the global setting, which still lets rays hit triggers at this point.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
  // This changes only calls that pass no interaction of their own. The last cast asks for Collide
  // and finds Zone in spite of it.
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
}

TEST_F(PhysicsTest, DisabledAndInactiveCollidersAreIgnoredUntilBack) {
  BoxCollider& disabled = Box("Disabled", {2, 0, 0});
  BoxCollider& inactive = Box("Inactive", {4, 0, 0});
  GameObject& parent = Make("Parent");
  GameObject& child = Make("Child", {{6, 0, 0}}, &parent.transform());
  AddBox(child);
  Box("Last", {8, 0, 0});
  // Three ways to hide a collider: its own switch, its object, and an ancestor of its object. They
  // are undone from the farthest to the nearest, so each return gives a new winner.
  disabled.SetEnabled(false);
  inactive.gameObject().SetActive(false);
  parent.SetActive(false);  // deactivates the child's collider through the hierarchy
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Last");
  parent.SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Child");
  inactive.gameObject().SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Inactive");
  disabled.SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Disabled");
}

TEST_F(PhysicsTest, DestroyedColliderIsGoneAndItsHitRefGoesNull) {
  BoxCollider& box = Box("Box", {2, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  scene().DestroyImmediate(&box.gameObject());
  // The hit was filled before the object was destroyed. Its reference notices this and compares
  // equal to null, so it does not dangle.
  EXPECT_TRUE(hit.collider == nullptr);
  // Going through a dead reference throws instead of reading freed memory. The cast to void only
  // marks the result as unused.
  EXPECT_THROW((void)hit.collider->isTrigger(), MissingReference);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
}

TEST_F(PhysicsTest, RayStartingInsideAColliderSeesOnlyWhatLiesBeyond) {
  Box("Around", {0, 0, 0}, {4, 4, 4});
  Sphere("Ahead", {5, 0, 0});
  // A second shape around the origin, so more than one enclosing collider has to be passed, as
  // when a character casts from its own centre.
  CharacterController& self = Controller("Self", {0, 0, 0});
  (void)self;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Ahead");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  // The only surfaces on this side are the inner faces of the enclosing shapes, and those do not
  // count.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}));
}

TEST_F(PhysicsTest, InvalidRaysHitNothing) {
  // The box reaches from -50 to 50, so a good ray from x = -60 hits it at 10. The rows starting
  // there can miss only because of their one bad value.
  Box("Box", {0, 0, 0}, {100, 100, 100});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Vector3 origin, direction;
    float maxDistance;
  } cases[] = {
      {"zero direction", {-60, 0, 0}, {0, 0, 0}, 100},
      {"NaN direction", {-60, 0, 0}, {nan, 0, 0}, 100},
      {"infinite direction", {-60, 0, 0}, {inf, 0, 0}, 100},
      {"NaN origin", {nan, 0, 0}, {1, 0, 0}, 100},
      {"infinite origin", {-inf, 0, 0}, {1, 0, 0}, 100},
      {"negative distance", {-60, 0, 0}, {1, 0, 0}, -1},
      {"NaN distance", {-60, 0, 0}, {1, 0, 0}, nan},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    // No cast can return a negative distance, so a surviving -7 shows that the field was not
    // written.
    hit.distance = -7;
    EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.maxDistance)) << c.name;
    EXPECT_EQ(hit.distance, -7) << c.name << ": hit must be untouched";
  }
  // A tiny but valid direction still counts.
  EXPECT_TRUE(Physics::Raycast({-60, 0, 0}, {1e-20f, 0, 0}, 100));
}

TEST_F(PhysicsTest, HitReportsTagRigidbodyAndItsTransform) {
  GameObject& car = Make("Car", {{5, 0, 0}});
  car.AddComponent<Rigidbody>();
  // The collider sits on the child and the rigidbody on the parent, so the body has to be found by
  // walking up the hierarchy.
  GameObject& door = Make("Door", {{0, 0, 0}}, &car.transform());
  door.SetTag("Finish");
  AddBox(door);
  Box("Plain", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // The collider still identifies the door, although body and transform in the same hit belong to
  // the car.
  EXPECT_EQ(hit.collider->tag(), "Finish");
  EXPECT_TRUE(hit.collider->CompareTag("Finish"));
  EXPECT_EQ(hit.rigidbody.Get(), car.GetComponent<Rigidbody>().Get());
  EXPECT_EQ(hit.transform.Get(), &car.transform());  // the body's transform, as the engine reports it
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // With no body above it, the hit has a null rigidbody and falls back to the collider's own
  // transform.
  EXPECT_TRUE(hit.rigidbody == nullptr);
  EXPECT_EQ(hit.transform->gameObject().name(), "Plain");
}

TEST_F(PhysicsTest, MovedCollidersAreSeenAtOnceWithAutoSync) {
  BoxCollider& box = Box("Box", {5, 0, 0});
  GameObject& parent = Make("Parent", {{0, 0, 5}});
  AddBox(Make("Child", {}, &parent.transform()));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  box.transform().SetPosition({3, 0, 0});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
  // Scale counts as a move too: half the width becomes 1.5, so the face is at 3 - 1.5 = 1.5.
  box.transform().SetLocalScale({3, 1, 1});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
  // Moving the parent moves the child's collider.
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // Only the parent is touched. The child must vanish from the ray at y = 0 and appear on the one
  // at y = 5.
  parent.transform().SetPosition({0, 5, 5});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, WithoutAutoSyncQueriesSeeTheLastSync) {
  BoxCollider& box = Box("Box", {5, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // The cast above ran with automatic sync on, so the box is known at x = 5 when the setting
  // changes.
  Physics::SetAutoSyncTransforms(false);
  EXPECT_FALSE(Physics::autoSyncTransforms());
  box.transform().SetPosition({3, 0, 0});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f) << "not synced yet";
  // An explicit sync works while the automatic one is off: 3 - 0.5 = 2.5.
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
  box.transform().SetPosition({6, 0, 0});
  Step();  // the physics step syncs whatever the setting
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // The move to x = 6 reached the queries through the step alone: 6 - 0.5 = 5.5.
  EXPECT_NEAR(hit.distance, 5.5f, 1e-5f);
  // Shape parameters and enabling take effect without a sync.
  box.SetSize({3, 1, 1});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // The wider box reaches 1.5 to each side, so its face is at 6 - 1.5 = 4.5, seen although
  // automatic sync is still off.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  box.SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
  Physics::SetAutoSyncTransforms(true);
}

TEST_F(PhysicsTest, MovedStaticColliderStaysFoundWhileSettling) {
  // A level piece that moves once (a cover opening) leaves the static tree, and later goes back
  // to it; the query result must not depend on where it currently lives.
  for (int i = 0; i < 20; ++i) Box(Numbered("Crate", i), {static_cast<float>(i) * 3, 0, 10});
  BoxCollider& cover = Box("Cover", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider.Get(), &cover);
  // The cover now hides Crate10, which stands at (30, 0, 10), and uncovers Crate0 at (0, 0, 10).
  // Each spot therefore has a wrong answer ready if the old or the new place is missed.
  cover.transform().SetPosition({30, 0, 5});
  // The queries run before each step, so the first pair sees the move with no step taken. The loop
  // goes past kSettleSteps to cover the change of tree and the time after it.
  for (int step = 0; step <= PhysicsWorld::kSettleSteps + 2; ++step) {
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << "step " << step;
    EXPECT_EQ(hit.collider->gameObject().name(), "Crate0") << "step " << step;
    ASSERT_TRUE(Physics::Raycast({30, 0, 0}, {0, 0, 1}, hit)) << "step " << step;
    EXPECT_EQ(hit.collider.Get(), &cover) << "step " << step;
    Step();
  }
  // Equal counts mean that no collider is left outside the static tier, the cover included.
  EXPECT_EQ(world().stats().staticTier, world().stats().colliders) << "settled colliders return to the static tier";
}

TEST_F(PhysicsTest, ShapeParameterChangesApply) {
  SphereCollider& s = Sphere("Ball", {5, 0, 0}, 0.5f);
  CapsuleCollider& cap = Make("Pill", {{0, 0, 5}}).AddComponent<CapsuleCollider>();
  RaycastHit hit;
  // The face moves to 5 - 2 = 3; the centre offset of 1 below then pushes it to 6 - 2 = 4.
  s.SetRadius(2);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 3, 1e-5f);
  s.SetCenter({1, 0, 0});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 4, 1e-5f);
  // Direction 2 lays the capsule along the ray, and a height of 4 puts its end at 5 - 2 = 3. Left
  // upright, it would be hit on its side at 4.5.
  cap.SetDirection(2);
  cap.SetHeight(4);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 3, 1e-5f);
}

TEST_F(PhysicsTest, BadShapeValuesAreRefusedWithAWarning) {
  CapsuleCollider& cap = Make("Pill").AddComponent<CapsuleCollider>();
  cap.SetDirection(3);
  // A refused value leaves the old one in place, here the default 1, the y axis. It is not clamped
  // to the nearest valid direction.
  EXPECT_EQ(cap.direction(), 1);
  cap.SetDirection(-1);
  EXPECT_EQ(cap.direction(), 1);
  cap.SetRadius(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(cap.radius(), 0.5f);
  BoxCollider& box = Box("Box", {});
  // One bad component refuses the whole vector, so the two good ones are not applied either.
  box.SetSize({1, std::numeric_limits<float>::infinity(), 1});
  EXPECT_EQ(box.size(), Vector3(1, 1, 1));
  // Each refusal holds; the log has one line per faulty call site of the object (both bad
  // directions come through one).
  EXPECT_EQ(Debug::Sink().Count("'Pill': direction"), 1u);
  // One line for the directions and one for the radius.
  EXPECT_EQ(Debug::Sink().Count("'Pill'"), 2u);
  EXPECT_EQ(Debug::Sink().Count("'Box'"), 1u);
}

TEST_F(PhysicsTest, ColliderBoundsAndOwnRaycast) {
  BoxCollider& box = Box("Box", {1, 2, 3}, {2, 4, 6});
  // Yaw 90 swaps the x and z extents, so the size (2, 4, 6) gives world bounds of (6, 4, 2) around
  // the same centre.
  box.transform().SetLocalEulerAngles({0, 90, 0});
  physics::Aabb b = box.bounds();
  EXPECT_NEAR((b.Center() - Vector3(1, 2, 3)).magnitude(), 0, 1e-5f);
  EXPECT_NEAR((b.max - b.min - Vector3(6, 4, 2)).magnitude(), 0, 1e-4f);
  // Blocker stands on the line between the ray's origin and the box, so a scene-wide cast would
  // stop at it.
  Box("Blocker", {1, 2, -5});
  RaycastHit hit;
  ASSERT_TRUE(box.Raycast({1, 2, -10}, {0, 0, 1}, hit, 100)) << "only this collider counts";
  // Turned, the box is 2 deep on z, so its front is at 3 - 1 = 2, which is 12 from z = -10. The
  // reach of 11 below is too short.
  EXPECT_NEAR(hit.distance, 12, 1e-4f);
  EXPECT_FALSE(box.Raycast({1, 2, -10}, {0, 0, 1}, hit, 11));
  box.SetEnabled(false);
  EXPECT_FALSE(box.Raycast({1, 2, -10}, {0, 0, 1}, hit, 100));
  // A disabled collider has no place in the world: its bounds shrink to zero at the world origin,
  // not at its own position.
  EXPECT_EQ(box.bounds().min, Vector3::zero());
  EXPECT_EQ(box.bounds().max, Vector3::zero());
}

}  // namespace
}  // namespace physics_test

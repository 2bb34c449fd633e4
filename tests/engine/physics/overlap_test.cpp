// Physics::OverlapSphere and its fixed-buffer form.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

// Keeps the order of the result, so comparing names also checks order and count.
std::vector<std::string> Names(const std::vector<Ref<Collider>>& cs) {
  std::vector<std::string> out;
  for (const auto& c : cs) out.push_back(c->gameObject().name());
  return out;
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchedShapesInEnableOrder) {
  Box("Box", {2, 0, 0});                // face at x = 1.5
  Sphere("Ball", {0, 0, -2.2f}, 0.5f);  // surface at 1.7 from the centre
  // The roll of 90 about z lays the capsule along x, so its underside is at 2 - 0.25 = 1.75.
  auto& pill = Make("Pill", {{0, 2, 0}, {0, 0, 90}}).AddComponent<CapsuleCollider>();  // lying along x
  pill.SetRadius(0.25f);
  Box("Corner", {1.7f, 1.7f, 0});  // nearest corner (1.2, 1.2, 0): 1.697 away
  Box("Far", {10, 0, 0});
  // The radii are picked between the distances at which shapes are first touched: Box 1.5, Corner
  // 1.697, Ball 1.7, Pill 1.75, Far 9.5. The radius of 1.5 equals the first of them, so touching
  // counts as overlap.
  struct Case {
    float radius;
    std::vector<std::string> expected;
  } cases[] = {
      {1.4f, {}},
      {1.5f, {"Box"}},
      {1.72f, {"Box", "Ball", "Corner"}},
      {1.76f, {"Box", "Ball", "Pill", "Corner"}},
      {100, {"Box", "Ball", "Pill", "Corner", "Far"}},
  };
  // The expected order is not by distance: Corner is nearer than Ball and Pill but was enabled
  // after them, so it comes later.
  for (const auto& c : cases) EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, c.radius)), c.expected) << c.radius;
}

TEST_F(PhysicsTest, OverlapSphereMasksTriggersAndInactive) {
  // All four boxes have a face 0.5 from the origin, well inside the radius of 1, so only the
  // filters decide who is listed.
  Box("Wall", {1, 0, 0}).gameObject().SetLayer(8);
  Box("Zone", {-1, 0, 0}).SetIsTrigger(true);
  Box("Off", {0, 1, 0}).SetEnabled(false);
  Box("Hidden", {0, -1, 0}).gameObject().SetActive(false);
  EXPECT_EQ(Names(Physics::OverlapSphere({}, 1)), (std::vector<std::string>{"Wall", "Zone"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({}, 1, 1 << 8)), (std::vector<std::string>{"Wall"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({}, 1, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"Wall"}));
}

TEST_F(PhysicsTest, OverlapSphereNonAllocStopsAtTheBufferSize) {
  for (int i = 0; i < 12; ++i) Box(Numbered("B", i), {static_cast<float>(i), 0, 0});
  std::array<Ref<Collider>, 10> buffer;
  // All twelve boxes are in reach but there are ten slots, so the count is capped and the slots
  // hold the first ten enabled.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({5, 0, 0}, 100, buffer), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(buffer[static_cast<std::size_t>(i)]->gameObject().name(), Numbered("B", i));

  // Fewer results than slots: the count says how many are fresh, later slots keep old values.
  Ref<Collider> stale = buffer[9];
  // B1's face is 0.5 away and B2's is 1.5 away, so a radius of 1.4 takes in B0 and B1 only.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.4f, buffer), 2);
  EXPECT_EQ(buffer[0]->gameObject().name(), "B0");
  EXPECT_EQ(buffer[1]->gameObject().name(), "B1");
  EXPECT_TRUE(buffer[9] == stale);

  // With no slots at all the call must return 0 and write nothing.
  std::span<Ref<Collider>> none;
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 100, none), 0);
}

TEST_F(PhysicsTest, OverlapSphereRejectsBadRadiusAndCentre) {
  Box("Box", {});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(Physics::OverlapSphere({}, -1).empty());
  EXPECT_TRUE(Physics::OverlapSphere({}, nan).empty());
  // An infinite radius is refused like NaN; it does not mean everything in the scene.
  EXPECT_TRUE(Physics::OverlapSphere({}, inf).empty());
  EXPECT_TRUE(Physics::OverlapSphere({nan, 0, 0}, 1).empty());
  // Zero is a valid radius, unlike a negative one. The box reaches to x = 0.5, so the point is at
  // distance 0.
  EXPECT_EQ(Physics::OverlapSphere({0.5f, 0, 0}, 0).size(), 1u) << "a point on the surface touches";
}

TEST_F(PhysicsTest, OverlapSphereSeesMovesAndBodies) {
  CharacterController& runner = Controller("Runner", {5, 0, 0});
  EXPECT_TRUE(Physics::OverlapSphere({}, 1).empty());
  // Moved into reach with no sync call: the overlap query syncs by itself, as rays do.
  runner.transform().SetPosition({1.2f, 0, 0});
  EXPECT_EQ(Names(Physics::OverlapSphere({}, 1)), (std::vector<std::string>{"Runner"}));
  runner.SetEnabled(false);
  EXPECT_TRUE(Physics::OverlapSphere({}, 1).empty());
}

}  // namespace
}  // namespace physics_test

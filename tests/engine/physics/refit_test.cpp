// Bodies that move keep their small tree's shape (a refit, and none at all while they stay
// within the room their tree boxes leave); one that joins or leaves the tier rebuilds it.
// Either way the queries answer for the shapes as they are now.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class Refit : public PhysicsTest {};

TEST_F(Refit, MovingBodiesRefitAndQueriesFollowThem) {
  for (int i = 0; i < 20; ++i) Box(Numbered("Wall", i), {static_cast<float>(2 * i), 0, 5});
  std::vector<CharacterController*> bodies;
  for (int i = 0; i < 6; ++i) bodies.push_back(&Controller(Numbered("Runner", i), {static_cast<float>(3 * i), 0, 0}));
  Step();
  const auto before = world().stats();
  RaycastHit hit;
  for (int frame = 1; frame <= 30; ++frame) {
    for (std::size_t i = 0; i < bodies.size(); ++i)
      bodies[i]->transform().SetPosition({static_cast<float>(3 * i) + 0.25f * static_cast<float>(frame), 0,
                                          static_cast<float>(i % 2 ? frame : -frame) * 0.1f});
    Step();
    // Each body is found where it stands now, from straight above.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      Vector3 at = bodies[i]->transform().position();
      ASSERT_TRUE(Physics::Raycast(at + Vector3(0, 10, 0), Vector3::down(), hit, 20)) << frame << " " << i;
      EXPECT_EQ(hit.collider.Get(), bodies[i]) << frame << " " << i;
    }
  }
  // And nothing is left where they started.
  for (std::size_t i = 0; i < bodies.size(); ++i)
    EXPECT_FALSE(Physics::Raycast({static_cast<float>(3 * i), 10, 0}, Vector3::down(), hit, 20)) << i;
  const auto after = world().stats();
  EXPECT_EQ(after.dynamicRebuilds, before.dynamicRebuilds);
  EXPECT_GT(after.dynamicRefits, before.dynamicRefits);
  EXPECT_LT(after.dynamicRefits, before.dynamicRefits + 30);

  // A new body joins the tier: the tree is built again and finds it.
  CharacterController& late = Controller("Late", {50, 0, 0});
  Step();
  EXPECT_GT(world().stats().dynamicRebuilds, after.dynamicRebuilds);
  ASSERT_TRUE(Physics::Raycast({50, 10, 0}, Vector3::down(), hit, 20));
  EXPECT_EQ(hit.collider.Get(), &late);
}

}  // namespace
}  // namespace physics_test

// The path follower on a straight 10-unit path along +x, one advance per physics step.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/path/path_creator.h"
#include "game/guards/PathFollower.h"
#include "tests/support/expect_vector.h"

using engine::Vector3;

namespace {
using test_support::ExpectNear;

// With the follower's default speed of 5 units per second, one step of 0.02 s is worth 0.1 units.
// The distances below are step counts times that.
constexpr float kStep = 0.02f;

// The scene owns both components. The fixture keeps plain pointers to them, which are good only
// while the engine member lives.
class PathFollowerTest : public ::testing::Test {
 protected:
  PathFollowerTest() {
    engine::Scene& scene = engine.scene();
    path = &scene.CreateGameObject("Path").AddComponent<engine::PathCreator>();
    path->SetPoints({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    follower = &scene.CreateGameObject("Spot").AddComponent<PathFollower>();
    follower->pathSource = path;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(kStep);
  }
  Vector3 At() const { return follower->transform().position(); }

  engine::Engine engine;
  engine::PathCreator* path = nullptr;
  PathFollower* follower = nullptr;
};

TEST_F(PathFollowerTest, AdvancesBySpeedTimesTheFixedStep) {
  Steps(10);
  EXPECT_NEAR(follower->distanceTravelled, 10 * 5.0f * kStep, 1e-4);
  ExpectNear(At(), {1, 0, 0}, 1e-3f);
}

// Without isCar a speed below zero is written back as zero, so the distance stays at 3. The
// position is still set from that distance, which brings the object from its spawn point to x = 3.
TEST_F(PathFollowerTest, NegativeSpeedStandsStillAndReadsZero) {
  follower->distanceTravelled = 3;
  follower->speed = -4;
  Steps(20);
  EXPECT_EQ(follower->speed, 0.0f);
  EXPECT_EQ(follower->distanceTravelled, 3.0f);
  ExpectNear(At(), {3, 0, 0}, 1e-3f);
}

// With isCar set the object runs towards the start: ten steps take distance 2 to 1. A hundred more
// would end at -9, and Stop holds the position at the first point instead.
TEST_F(PathFollowerTest, BackwardsWithStopEndsAtThePathsStart) {
  follower->isCar = true;
  follower->endOfPathInstruction = engine::EndOfPathInstruction::Stop;
  follower->distanceTravelled = 2;
  Steps(10);
  ExpectNear(At(), {1, 0, 0}, 1e-3f);
  Steps(100);
  ExpectNear(At(), {0, 0, 0}, 1e-3f);
}

TEST_F(PathFollowerTest, FreezeLeavesTheObjectAndResumesAtTheSameDistance) {
  Steps(10);  // distance 1
  follower->IsStop = true;
  // A position off the path shows that a frozen follower leaves the transform alone, not merely
  // that it stops advancing.
  follower->transform().SetPosition({4, 0.03f, 7});
  Steps(25);
  ExpectNear(At(), {4, 0.03f, 7}, 1e-6f);
  EXPECT_NEAR(follower->distanceTravelled, 1.0f, 1e-4);
  follower->IsStop = false;
  Steps(1);
  ExpectNear(At(), {1.1f, 0, 0}, 1e-3f);
}

TEST_F(PathFollowerTest, RotationFollowsThePathOnlyWithANegativeIndex) {
  const engine::Quaternion turned = engine::Quaternion::Euler(0, 45, 0);
  follower->transform().SetRotation(turned);
  follower->index = 0;
  Steps(3);
  EXPECT_LT(engine::Quaternion::Angle(follower->transform().rotation(), turned), 1e-3f);
  follower->index = -1;
  Steps(1);
  EXPECT_NEAR(follower->transform().forward().x, 1.0f, 1e-3f) << "looks along the path";
}

TEST_F(PathFollowerTest, AnEditedPathTakesTheNearestDistanceToTheObject) {
  // The follower hears of path edits only once it has started, so one step must run before
  // SetPoints. No step follows the edit, so the new distance has to be set inside SetPoints
  // itself.
  Steps(1);  // started: subscribed
  follower->IsStop = true;
  follower->transform().SetPosition({7, 2, 0});
  path->SetPoints({{0, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(follower->distanceTravelled, 7.0f, 0.15f);
}

TEST_F(PathFollowerTest, WithoutAPathNothingMoves) {
  follower->pathSource = nullptr;
  follower->transform().SetPosition({2, 2, 2});
  Steps(5);
  EXPECT_EQ(follower->distanceTravelled, 0.0f);
  EXPECT_EQ(At(), Vector3(2, 2, 2));
}

}  // namespace

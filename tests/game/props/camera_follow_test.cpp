/*
 * Checks how a camera moves onto a point and then follows it, by ticking an engine in fixed 0.02 s
 * frames and reading the camera's pose back. RefreshCameraFollowStatue starts a one-second move
 * and raises m_bCloseCameraMove; while that flag is up, the per-frame follow step stays off. When
 * the move ends the flag drops, and each frame then closes a share of the gap to followPoint. The
 * last three tests set followPoint, m_speed and the flag by hand to try the follow step without a
 * move.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/props/CameraFollow.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Fifty of these frames make the one second a move lasts, so a move is still running after 49
// frames and over after 50.
constexpr float kFrame = 0.02f;

class CameraFollowTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so engine must stay declared first: the
  // references below it are taken from its scene.
  CameraFollowTest()
      : cam(engine.scene().CreateGameObject("Main Camera")),
        follow(cam.AddComponent<CameraFollow>()),
        pointA(engine.scene().CreateGameObject("CameraStartPoint").transform()),
        pointB(engine.scene().CreateGameObject("Follow").transform()) {
    pointA.SetPositionAndRotation({10, 4, -6}, Quaternion::Euler(30, 0, 0));
    pointB.SetPositionAndRotation({-3, 8, 2}, Quaternion::Euler(10, 90, 0));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(kFrame);
  }
  float DistanceTo(const engine::Transform& t) const { return Vector3::Distance(cam.transform().position(), t.position()); }
  float AngleTo(const engine::Transform& t) const { return Quaternion::Angle(cam.transform().rotation(), t.rotation()); }

  engine::Engine engine;
  engine::GameObject& cam;
  CameraFollow& follow;
  engine::Transform& pointA;
  engine::Transform& pointB;
};

TEST_F(CameraFollowTest, ModeChangeMovesOntoThePointInOneSecond) {
  follow.RefreshCameraFollowStatue(CameraFollowStatue::Start, &pointA);
  EXPECT_EQ(follow.m_followStatue, CameraFollowStatue::Start);
  EXPECT_TRUE(follow.m_bCloseCameraMove);
  Frames(49);
  EXPECT_TRUE(follow.m_bCloseCameraMove);
  EXPECT_GT(DistanceTo(pointA), 1e-4f);
  Frames(1);
  EXPECT_FALSE(follow.m_bCloseCameraMove);
  EXPECT_LT(DistanceTo(pointA), 1e-4f);
  EXPECT_LT(AngleTo(pointA), 0.01f);
}

// In frames: the first move starts at 0 and the second at 25; the first would end at 50, the
// second ends at 75. The flag must stay up through frame 74.
TEST_F(CameraFollowTest, SecondModeChangeCancelsTheFirstMoveAndItsCompletion) {
  follow.RefreshCameraFollowStatue(CameraFollowStatue::Start, &pointA);
  Frames(25);
  follow.RefreshCameraFollowStatue(CameraFollowStatue::Playing, &pointB);
  EXPECT_EQ(follow.followPoint, &pointB);
  // The first move would have completed here; its callback must not end the second move.
  Frames(25);
  EXPECT_TRUE(follow.m_bCloseCameraMove);
  Frames(24);
  EXPECT_TRUE(follow.m_bCloseCameraMove);
  Frames(1);
  EXPECT_FALSE(follow.m_bCloseCameraMove);
  EXPECT_EQ(follow.m_followStatue, CameraFollowStatue::Playing);
  EXPECT_LT(DistanceTo(pointB), 1e-4f);
  EXPECT_LT(AngleTo(pointB), 0.01f);
}

TEST_F(CameraFollowTest, FollowingWaitsForTheMoveThenTracksThePoint) {
  follow.m_speed = 1000;  // every follow step lands on the point
  follow.RefreshCameraFollowStatue(CameraFollowStatue::Playing, &pointB);
  Frames(10);
  // The point moves on during the move: the tweens keep aiming at its old pose.
  pointB.SetPositionAndRotation({-20, 8, 2}, Quaternion::Euler(0, 45, 0));
  // 10 + 39 frames is one short of the end. The camera is close to the old position (-3, 8, 2),
  // about 17 units from the point's new one.
  Frames(39);
  EXPECT_GT(DistanceTo(pointB), 5.0f);
  // The frame that ends the move also takes a follow step; without it the camera would rest at the
  // old pose here.
  Frames(1);
  EXPECT_FALSE(follow.m_bCloseCameraMove);
  EXPECT_EQ(cam.transform().position(), pointB.position());
  EXPECT_LT(AngleTo(pointB), 1e-3f);
}

TEST_F(CameraFollowTest, FollowStepClosesTheFractionSpeedTimesFrameTime) {
  struct Case {
    float speed;
    float fraction;  // of the gap closed in one 0.02 s frame
  };
  // The fraction is speed × 0.02: speed 10 gives 0.2, which takes the camera from the origin to
  // (2, -4, 8) on its way to (10, -20, 40).
  const Case cases[] = {{0.001f, 0.00002f}, {10.0f, 0.2f}, {25.0f, 0.5f}};
  for (const Case& c : cases) {
    cam.transform().SetPositionAndRotation({0, 0, 0}, Quaternion::identity());
    pointB.SetPositionAndRotation({10, -20, 40}, Quaternion::Euler(0, 90, 0));
    follow.followPoint = &pointB;
    follow.m_speed = c.speed;
    Frames(1);
    SCOPED_TRACE(c.speed);
    Vector3 p = cam.transform().position();
    EXPECT_NEAR(p.x, 10 * c.fraction, 1e-4f);
    EXPECT_NEAR(p.y, -20 * c.fraction, 1e-4f);
    EXPECT_NEAR(p.z, 40 * c.fraction, 1e-4f);
    Quaternion expected = Quaternion::Lerp(Quaternion::identity(), pointB.rotation(), c.fraction);
    EXPECT_LT(Quaternion::Angle(cam.transform().rotation(), expected), 0.01f);
  }
}

// The step is capped at 1; an uncapped 2 would carry the camera past the point by the whole gap.
TEST_F(CameraFollowTest, StepBeyondOneLandsExactlyOnThePoint) {
  cam.transform().SetPositionAndRotation({0.1f, 0.7f, -0.3f}, Quaternion::Euler(5, 5, 5));
  pointB.SetPositionAndRotation({0.3f, 0.1f, 1.7f}, Quaternion::Euler(33, 77, 11));
  follow.followPoint = &pointB;
  follow.m_speed = 100;  // 100 × 0.02 = 2
  Frames(1);
  EXPECT_EQ(cam.transform().position(), pointB.position());
  EXPECT_EQ(cam.transform().rotation(), pointB.rotation());
}

TEST_F(CameraFollowTest, NoFollowPointOrARunningMoveKeepsTheCameraStill) {
  struct Case {
    bool hasPoint;
    bool moving;
  };
  // The second case raises the flag by hand with no move running, so the flag alone has to hold
  // the follow step back. At speed 1000 a single step would land on pointA at (10, 4, -6).
  const Case cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    cam.transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 20, 0));
    follow.followPoint = c.hasPoint ? engine::Ref<engine::Transform>(&pointA) : nullptr;
    follow.m_bCloseCameraMove = c.moving;
    follow.m_speed = 1000;
    Frames(3);
    SCOPED_TRACE(::testing::Message() << "point " << c.hasPoint << " moving " << c.moving);
    EXPECT_EQ(cam.transform().position(), Vector3(1, 2, 3));
  }
}

}  // namespace

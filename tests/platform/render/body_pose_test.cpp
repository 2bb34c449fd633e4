/*
 * Checks the procedural body poses as pure functions of a motion and a time. A state name is first
 * mapped to a motion, then the motion and the seconds give a matrix, and the tests push sample
 * points through it and compare where they land.
 */
#include "platform/render/body_pose.h"

#include <gtest/gtest.h>

namespace {

using platform::BodyMotion;

// Several names may share a motion, as both climbing states do, and an empty or unknown name falls
// back to Idle.
TEST(BodyPose, StateNamesMapToMotions) {
  const struct {
    const char* state;
    BodyMotion motion;
  } cases[] = {
      {"Idle", BodyMotion::Idle},          {"Running", BodyMotion::Run},
      {"Run To Stop", BodyMotion::Stop},   {"Hide", BodyMotion::Hide},
      {"Climbing Up Wall", BodyMotion::Climb}, {"Climbing Down Wall", BodyMotion::Climb},
      {"Jumping Up", BodyMotion::Jump},    {"Samba Dancing2", BodyMotion::Dance},
      {"Kicking Out", BodyMotion::Attack}, {"Caught", BodyMotion::KnockedOut},
      {"Walk", BodyMotion::Walk},          {"Attack", BodyMotion::Attack},
      {"", BodyMotion::Idle},              {"Something Else", BodyMotion::Idle},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::MotionOfState(c.state), c.motion) << c.state;
}

TEST(BodyPose, KnockedOutLiesDownAndStays) {
  const engine::Vector3 head{0, 1.7f, 0};
  const engine::Vector3 fresh = platform::BodyPoseMatrix(BodyMotion::KnockedOut, 0).MultiplyPoint(head);
  // By 2 s the head has dropped from 1.7 to below 0.4. The pose at 9 s must match, so the fall
  // neither loops nor drifts.
  const engine::Vector3 down = platform::BodyPoseMatrix(BodyMotion::KnockedOut, 2).MultiplyPoint(head);
  const engine::Vector3 later = platform::BodyPoseMatrix(BodyMotion::KnockedOut, 9).MultiplyPoint(head);
  EXPECT_NEAR(fresh.y, 1.7f, 1e-4f);
  EXPECT_LT(down.y, 0.4f);
  EXPECT_NEAR(later.y, down.y, 1e-5f);
}

TEST(BodyPose, RunMovesOverTimeAndHideCrouches) {
  const engine::Vector3 head{0, 1.7f, 0};
  const float a = platform::BodyPoseMatrix(BodyMotion::Run, 0.0f).MultiplyPoint(head).y;
  const float b = platform::BodyPoseMatrix(BodyMotion::Run, 0.2f).MultiplyPoint(head).y;
  EXPECT_NE(a, b);
  EXPECT_LT(platform::BodyPoseMatrix(BodyMotion::Hide, 0.5f).MultiplyPoint(head).y, 1.2f);
  // Arms swing against the legs while running.
  const engine::Vector3 hand{0.3f, 0.9f, 0};
  // Both sample points start at z 0, so the sign of z tells which way the limb has swung. A
  // negative product means opposite ways.
  const float legZ = platform::PartPoseMatrix(BodyMotion::Run, 0.2f, "LegLeft", {0.1f, 0.4f, 0}).MultiplyPoint({0.1f, 0, 0}).z;
  const float armZ = platform::PartPoseMatrix(BodyMotion::Run, 0.2f, "ArmLeft", hand).MultiplyPoint({0.3f, 0.6f, 0}).z;
  EXPECT_LT(legZ * armZ, 0.0f);
}

}  // namespace

/*
 * Fixes the sign, order and range conventions of the engine's rotation and vector maths, mostly as
 * tables of inputs with hand-worked results. Rotations are judged by where they send forward and
 * up or by the angles read back, not by their components, since a quaternion and its negation are
 * the same rotation. Degenerate input has a defined result too, so that NaN does not spread.
 */
#include <gtest/gtest.h>

#include "tests/support/expect_vector.h"

#include "engine/core/mathf.h"
#include "engine/core/quaternion.h"

using namespace engine;

namespace {
using test_support::ExpectNear;
}  // namespace

TEST(Conventions, EulerTriplesAgainstForwardAndUp) {
  // Z, then X, then Y: yaw turns +z toward +x, pitch tilts forward down, roll tilts up toward -x.
  struct Case { Vector3 euler, forward, up; };
  // The sine and cosine of 45 degrees.
  const float s = 0.70710678f;
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
      {{0, 45, 0}, {s, 0, s}, {0, 1, 0}},
      // Roll applies first, so it does not move forward; yaw last turns the pitched forward.
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},
      {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << c.euler);
    Quaternion q = Quaternion::Euler(c.euler);
    ExpectNear(q * Vector3::forward(), c.forward);
    // Forward alone would not notice roll. For (0, 90, 90), roll sends up to -x and yaw then
    // carries -x to +z; the other order would leave up at -x.
    ExpectNear(q * Vector3::up(), c.up);
  }
}

// Angles come back wrapped, so -10 reads as 350 and 370 as 10. Pitches here stay well under 90,
// because beyond that another triple names the same rotation: (100, 0, 0) equals (80, 180, 180).
TEST(Conventions, EulerAnglesRoundTripInto0To360) {
  struct Case { Vector3 in, out; };
  const Case cases[] = {
      {{0, -180, 0}, {0, 180, 0}}, {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
      {{0, 370, 0}, {0, 10, 0}},   {{30, 250, 300}, {30, 250, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << c.in);
    ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.out, 2e-3f);
  }
}

TEST(Conventions, LookRotation) {
  struct Case { Vector3 forward, up, expectEuler; };
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}, {0, 90, 0}},
      {{-1, 0, 0}, {0, 1, 0}, {0, 270, 0}},
      {{0, 0, -5}, {0, 1, 0}, {0, 180, 0}},
      {{0, -1, 1}, {0, 1, 0}, {45, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "forward " << c.forward);
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    // The forward given need not have unit length, hence the normalising on the expected side.
    ExpectNear(q * Vector3::forward(), c.forward.normalized());
    ExpectNear(q.eulerAngles(), c.expectEuler, 2e-3f);
  }
  // Degenerate inputs never give NaN.
  ExpectNear(Quaternion::LookRotation(Vector3::zero()) * Vector3::forward(), {0, 0, 1});
  // With forward parallel to up the roll is undetermined, so only the direction is checked.
  ExpectNear(Quaternion::LookRotation({0, 1, 0}, {0, 1, 0}) * Vector3::forward(), {0, 1, 0});
}

TEST(Conventions, VectorAngle) {
  struct Case { Vector3 a, b; float deg; };
  const Case cases[] = {
      {{1, 0, 0}, {1, 0, 0}, 0},       {{1, 0, 0}, {0, 1, 0}, 90},     {{1, 0, 0}, {-1, 0, 0}, 180},
      {{-1, 0, 0}, {-5, 2, 0}, 21.80141f}, {{-1, 0, 0}, {-0.5f, -5, 0}, 84.28941f},
      {{0, 0, 0}, {1, 0, 0}, 0},       {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0},  // product of lengths below 1e-15
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
    EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.deg, 1e-3f);
  }
}

TEST(Conventions, RoundToIntHalvesToEven) {
  struct Case { float v; int r; };
  const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.4f, 2}, {2.6f, 3},
                        {90.0f, 90}, {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.v), c.r) << c.v;
  // Casting NaN or an out-of-range float to int is undefined in C++, so these inputs need handling
  // before any cast.
  EXPECT_EQ(Mathf::RoundToInt(NAN), 0);
}

TEST(Conventions, NormalizedAndQuaternionHelpers) {
  // Too short to have a usable direction, so it gives zero instead of a unit vector.
  ExpectNear(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
  ExpectNear(Vector3(0, 3, 4).normalized(), {0, 0.6f, 0.8f});
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 100, 0)), 90, 1e-3f);
  // Lerp takes the shorter arc even when the quaternions sit in opposite hemispheres.
  Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 350, 0);
  Quaternion neg{-b.x, -b.y, -b.z, -b.w};
  // Yaws 10 and 350 are 20 degrees apart through 0, so halfway is 0; the long way round would give
  // 180.
  EXPECT_NEAR(Quaternion::Lerp(a, neg, 0.5f).eulerAngles().y, 0.0f, 1e-3f);
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20, 1e-4f);
  // A plain fmod would keep the sign and give -1.
  EXPECT_NEAR(Mathf::Repeat(-1, 360), 359, 1e-4f);
}

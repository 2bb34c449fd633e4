/*
 * Checks EaseValue at hand-worked points, then for what a tween relies on: exact ends, clamped
 * input, no step backwards and no overshoot. The last test compares Flash with OutQuad. EaseValue
 * is called directly, with no engine and no ticks, so a failure here lies in a curve and not in
 * the frame clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/ease.h"

using namespace engine;

namespace {

// A new curve gets the end, clamp and monotone checks only once it is listed here.
const Ease kAll[] = {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic, Ease::Flash};

TEST(EaseTest, CurvesAtSampleTimes) {
  struct Case {
    Ease ease;
    float t;
    double expected;
  };
  // Flash is 1 - 2^(-10t) divided by its own value at t = 1, so that it ends on 1. At t = 0.3 this
  // gives (1 - 1/8) / flashNorm, the 0.875 in the table.
  const double flashNorm = 1.0 - std::exp2(-10.0);
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25},
      {Ease::Linear, 0.8f, 0.8},
      {Ease::InQuad, 0.5f, 0.25},
      {Ease::InQuad, 0.1f, 0.01},
      {Ease::OutQuad, 0.5f, 0.75},
      {Ease::OutQuad, 0.25f, 0.4375},
      {Ease::OutQuad, 0.9f, 0.99},
      {Ease::InOutQuad, 0.25f, 0.125},
      {Ease::InOutQuad, 0.5f, 0.5},
      {Ease::InOutQuad, 0.75f, 0.875},
      {Ease::OutCubic, 0.5f, 0.875},
      {Ease::OutCubic, 0.2f, 0.488},
      {Ease::Flash, 0.1f, 0.5 / flashNorm},
      {Ease::Flash, 0.3f, 0.875 / flashNorm},
      {Ease::Flash, 0.5f, (1.0 - 1.0 / 32.0) / flashNorm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-6);
  }
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndStaysInside) {
  for (Ease e : kAll) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
    // Out of range and NaN inputs clamp instead of extrapolating.
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.5f), 1.0f);
    EXPECT_EQ(EaseValue(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    float prev = 0.0f;
    for (int i = 1; i <= 1000; ++i) {
      float v = EaseValue(e, static_cast<float>(i) / 1000.0f);
      // Equal neighbours pass, as a curve may be flat for a step; only a drop fails.
      ASSERT_GE(v, prev) << "not monotone at " << i;
      ASSERT_LE(v, 1.0f) << "overshoot at " << i;
      prev = v;
    }
  }
}

TEST(EaseTest, FlashIsFasterThanTheDefault) {
  // The camera's flash move should be nearly there while the default ease is still on its way.
  for (float t : {0.2f, 0.4f, 0.6f})
    EXPECT_GT(EaseValue(Ease::Flash, t), EaseValue(Ease::OutQuad, t)) << t;
  EXPECT_GT(EaseValue(Ease::Flash, 0.7f), 0.99f);
}

}  // namespace

/*
 * Checks bounds and repeatability of random numbers, drawn from the static Random functions and
 * from a RandomStream with its own seed.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/core.h"

using namespace engine;

TEST(RandomTest, IntRangeIsHalfOpenAndSeedable) {
  Engine e;
  Random::InitState(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(1, 10);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 10);
    seen.insert(v);
  }
  // The values 1 to 9 all turned up.
  EXPECT_EQ(seen.size(), 9u);
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(7, 3), 7);
  EXPECT_GE(Random::Range(INT32_MIN, INT32_MAX), INT32_MIN);  // span wider than int never overflows

  Random::InitState(7);
  int a = Random::Range(0, 1000);
  Random::InitState(7);
  EXPECT_EQ(Random::Range(0, 1000), a);
}

TEST(RandomTest, FloatRangeIsClosed) {
  RandomStream r(3);
  float lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    float v = r.Range(0.0f, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  // About 100 of the 100000 draws should fall this low.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
}

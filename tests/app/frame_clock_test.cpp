#include "app/frame_clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using app::FrameClock;

TEST(FrameClock, CountsTheTimeBetweenFramesAndNominalFramesAtTheEdges) {
  struct Case {
    const char* what;
    double first, second;
    double expected;  // seconds of the second frame
  };
  const Case cases[] = {
      {"steady 60 Hz", 1000.0, 1016.5, 0.0165},
      {"a slow frame is passed on (the engine caps it)", 1000.0, 1500.0, 0.5},
      {"the same timestamp twice", 1000.0, 1000.0, 0.0},
      {"a clock that went backwards", 1000.0, 900.0, FrameClock::kNominalFrame},
      {"a NaN timestamp", 1000.0, std::numeric_limits<double>::quiet_NaN(), FrameClock::kNominalFrame},
  };
  for (const Case& c : cases) {
    FrameClock clock;
    EXPECT_DOUBLE_EQ(clock.Advance(c.first), FrameClock::kNominalFrame) << c.what;
    EXPECT_NEAR(clock.Advance(c.second), c.expected, 1e-9) << c.what;
  }
}

TEST(FrameClock, AHiddenPageResumesWithoutATimeJump) {
  FrameClock clock;
  clock.Advance(0.0);
  clock.Advance(16.0);
  clock.Pause();
  EXPECT_TRUE(clock.paused());
  EXPECT_EQ(clock.Advance(5000.0), 0.0);  // a stray frame while hidden adds nothing
  clock.Resume();
  // Ten minutes hidden: the first frame back is one nominal frame, then the beat goes on.
  EXPECT_DOUBLE_EQ(clock.Advance(600000.0), FrameClock::kNominalFrame);
  EXPECT_NEAR(clock.Advance(600016.0), 0.016, 1e-9);
  double total = 0;
  for (int i = 1; i <= 60; ++i) total += clock.Advance(600016.0 + i * 16.0);
  EXPECT_NEAR(total, 0.96, 1e-9);
}

}  // namespace

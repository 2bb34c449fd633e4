/*
 * Checks that a touch plan written as text takes the right number of frames and ends with its
 * press lifted, and that the parser refuses malformed or overlong plans with a reason. A parsed
 * plan goes to a bot whose BeforeFrame runs ahead of each engine tick; the touches are then read
 * back from Input after the tick.
 */
#include "app/touch_plan.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace {

TEST(TouchPlan, EveryPressIsLiftedWithinItsStepHoweverShort) {
  // At 60 frames a second, hold:1 is 60 frames down plus one to lift, so 61, and drag:0.05 is 3
  // plus 1. A wait of 0 adds none.
  struct Case { const char* plan; long frames; };
  // A hold or drag shorter than half a frame still gets a frame down and a frame to lift.
  const Case cases[] = {{"hold:0", 2},       {"drag:0", 2}, {"hold:0.008", 2}, {"drag:0.001,hold:0", 4},
                        {"tap", 2},          {"hold:1", 61}, {"drag:0.05", 4},  {"wait:0,hold:0,wait:0", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plan);
    std::string why;
    auto plan = app::ParseTouchPlan(c.plan, why);
    ASSERT_TRUE(plan) << why;
    EXPECT_EQ(plan->Frames(app::kPlanFrameSeconds), c.frames);
    engine::Engine engine;
    app::TouchBot bot(*plan, app::kPlanFrameSeconds);
    long ran = 0, framesDown = 0;
    while (bot.BeforeFrame()) {
      engine.Tick(static_cast<float>(app::kPlanFrameSeconds));
      ++ran;
      if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase != engine::TouchPhase::Ended)
        ++framesDown;
    }
    EXPECT_EQ(ran, c.frames);
    EXPECT_GE(framesDown, 1);
    // The last BeforeFrame returned false and no tick followed it, so Input still shows the plan's
    // final frame.
    ASSERT_EQ(engine::Input::touchCount(), 1) << "the lift shows in the plan's last frame";
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    engine.Tick(static_cast<float>(app::kPlanFrameSeconds));
    EXPECT_EQ(engine::Input::touchCount(), 0);
  }
}

TEST(TouchPlan, RefusesMalformedStepsAndPlansLongerThanARun) {
  struct Case { const char* plan; bool ok; };
  // The bound is on the sum: 86400 s at 60 frames is 5184000, which one wait may fill, but a tap's
  // 2 frames then exceed it.
  const Case cases[] = {
      {"start,wait:4,drag:40,click:RankingButton", true},
      {"wait:86400", true},
      {"wait:86399.9,tap", true},          // 5183994 + 2 frames
      {"wait:86400,tap", false},           // a tap past the bound
      {"wait:86400,wait:86400,wait:86400", false},
      {"hold:0x10", false},                // one decimal grammar: no hex
      {"wait: 5", false},                  // no spaces
      {"wait:0x1p4", false},
      {"wait:inf", false},
      {"drag:1e3", true},
      {"wait:86401", false},
      {"start,,tap", false},
      {"click:", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plan);
    std::string why;
    EXPECT_EQ(app::ParseTouchPlan(c.plan, why).has_value(), c.ok) << why;
    if (!c.ok) {
      EXPECT_FALSE(why.empty());
    }
  }
}

}  // namespace

/*
 * Drives a Slider through its setters and reads back the value, the normalized value and the
 * rectangles it controls. The first two tests use a bare widget, since clamping needs no fill or
 * handle; the third wires both to a bar and looks at the screen layout. A new slider's bounds of 0
 * and 1 are relied on wherever a test leaves a bound unset.
 */
#include <cmath>
#include <limits>

#include "engine/ui/slider.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::testing;

namespace {

using SliderTest = UiFixture;

TEST_F(SliderTest, ValueIsClampedToTheBounds) {
  struct Case {
    float min, max, set, expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // With bounds 3 and 1 the range is read as 1 to 3, so setting 0 gives 1 and setting 5 gives 3.
  const Case cases[] = {
      {0, 1, 0.25f, 0.25f}, {0, 1, -3, 0},       {0, 1, 7, 1},          {0, 1, inf, 1},
      {0, 1, -inf, 0},      {-5, 5, -2, -2},     {2, 2, 9, 2},          {3, 1, 0, 1},  // reversed bounds
      {3, 1, 5, 3},         {0, 10, 4.5f, 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "] set " << c.set);
    Slider& s = Widget("S", {}).AddComponent<Slider>();
    s.SetMinValue(c.min);
    s.SetMaxValue(c.max);
    s.SetValue(c.set);
    EXPECT_EQ(s.value(), c.expected);
    s.SetValue(nan);  // ignored
    EXPECT_EQ(s.value(), c.expected);
  }
}

TEST_F(SliderTest, NarrowingTheBoundsReclampsAndBadBoundsAreIgnored) {
  Slider& s = Widget("S", {}).AddComponent<Slider>();
  s.SetMaxValue(10);
  s.SetValue(8);
  s.SetMaxValue(5);
  EXPECT_EQ(s.value(), 5.0f);
  s.SetMinValue(std::nanf(""));
  s.SetMaxValue(std::numeric_limits<float>::infinity());
  EXPECT_EQ(s.minValue(), 0.0f);
  EXPECT_EQ(s.maxValue(), 5.0f);
  EXPECT_EQ(s.normalizedValue(), 1.0f);
  s.SetMaxValue(0);
  EXPECT_EQ(s.value(), 0.0f);
  EXPECT_EQ(s.normalizedValue(), 0.0f);  // no division by a zero range
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
  GameObject& bar = Widget("Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {390, 20}});
  GameObject& fill = Widget("Fill", {{0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}}, &bar);
  GameObject& handle = Widget("Handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0}}, &bar);
  Slider& s = bar.AddComponent<Slider>();
  s.fillRect = fill.GetComponent<RectTransform>();
  s.handleRect = handle.GetComponent<RectTransform>();
  s.SetValue(0.25f);
  Canvas::SetScreenSize(1080, 1920);
  RectTransform& f = *fill.GetComponent<RectTransform>();
  EXPECT_EQ(f.anchorMin.x, 0.0f);
  EXPECT_EQ(f.anchorMax.x, 0.25f);
  // The bar is centred on a 1080 by 1920 screen, so it begins at x 540 - 195 = 345 and y 960 - 10
  // = 950; a quarter of its 390 units gives the fill width 97.5.
  ExpectRect(f.screenRect(), 540 - 195, 950, 97.5f, 20);
  EXPECT_NEAR(handle.GetComponent<RectTransform>()->screenRect().center().x, 540 - 195 + 97.5f, 1e-3f);
  s.SetValue(2);
  EXPECT_EQ(f.anchorMax.x, 1.0f);
}

}  // namespace

/*
 * Tests how canvas units become pixels. The canvas derives a scale from the screen size, its
 * reference resolution and the match value, and each RectTransform then works out a local
 * rectangle and, through its chain of parents, one on the screen. Tables of screen sizes compare
 * both with values worked out by hand. Further tests cover refused input, widgets outside a canvas
 * and mirrored scales.
 */
#include <cmath>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::testing;

namespace {

using LayoutTest = UiFixture;

// The expected scales fit a blend of the width ratio w / 1080 and the height ratio h / 1920, where
// match 0 takes the width and match 1 the height.
TEST_F(LayoutTest, ScaleFactorFollowsTheScreenAndTheMatch) {
  struct Case {
    int w, h;
    float match;
    double scale;
  };
  // The blend is geometric: 1080 x 2340 at match 0.5 gives sqrt(1 * 1.21875), about 1.104. A plain
  // average would give 1.109 and fail the tolerance.
  const Case cases[] = {
      {1080, 1920, 0.0f, 1.0},
      {540, 960, 0.0f, 0.5},
      {540, 960, 1.0f, 0.5},
      {1080, 2340, 0.0f, 1.0},
      {1080, 2340, 1.0f, 2340.0 / 1920.0},
      {1080, 2340, 0.5f, std::sqrt(2340.0 / 1920.0)},
      {1920, 1080, 0.0f, 1920.0 / 1080.0},
      {1920, 1080, 1.0f, 1080.0 / 1920.0},
      {720, 1600, 7.0f, 1600.0 / 1920.0},  // above 1 counts as 1
      {720, 1600, -3.0f, 720.0 / 1080.0},  // below 0 counts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " match " << c.match);
    Canvas::SetScreenSize(c.w, c.h);
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5);
    // The canvas size is in units, pixels divided by scale: 540 x 960 at scale 0.5 is again 1080 x
    // 1920 units.
    EXPECT_NEAR(canvas->size().x, c.w / c.scale, 1e-2);
    EXPECT_NEAR(canvas->size().y, c.h / c.scale, 1e-2);
    // The canvas's own rectangle is centred on its pivot, so it starts at minus half its size.
    ExpectRect(canvasObject->GetComponent<RectTransform>()->rect(), -c.w / c.scale / 2, -c.h / c.scale / 2,
               c.w / c.scale, c.h / c.scale, 1e-2f);
  }
}

TEST_F(LayoutTest, BadScreenSizesAndResolutionsAreRefused) {
  Canvas::SetScreenSize(800, 600);
  Canvas::SetScreenSize(0, 100);
  Canvas::SetScreenSize(100, -1);
  // A refused size is dropped as a whole. The valid 100 in each bad call must not replace one side
  // of 800 x 600.
  EXPECT_EQ(Canvas::screenSize(), Vector2(800, 600));
  EXPECT_EQ(Debug::Sink().Count("SetScreenSize refused"), 2u);
  // A zero reference width would mean a division by zero; the scale falls back to 1.
  canvas->referenceResolution = Vector2(0, 1920);
  EXPECT_EQ(canvas->scaleFactor(), 1.0f);
  canvas->referenceResolution = Vector2(1080, 1920);
  // NaN counts as 0, a match by width: 800 / 1080 is about 0.741, where the height would give 600
  // / 1920 = 0.3125.
  canvas->matchWidthOrHeight = std::nanf("");
  EXPECT_NEAR(canvas->scaleFactor(), 800.0f / 1080.0f, 1e-6f);
}

TEST_F(LayoutTest, ScreenRectsThroughAnchorsPivotsAndParents) {
  // Corner-anchored button: 20 units in from the top right corner, 200 x 100.
  WidgetLayout corner{{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}};
  // Bottom bar: full width minus 50 each side, 200 high, 50 above the bottom.
  WidgetLayout bar{{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 200}};
  // A half-scale panel off centre holding a child tied to its lower left corner.
  WidgetLayout panel{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -100}, {400, 400}};
  WidgetLayout inner{{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}};
  GameObject& c = Widget("Corner", corner);
  GameObject& b = Widget("Bar", bar);
  GameObject& p = Widget("Panel", panel);
  p.transform().SetLocalScale({0.5f, 0.5f, 1});
  GameObject& i = Widget("Inner", inner, &p);

  struct Case {
    int w, h;
    float match;
    Rect corner, bar, panel, inner;
  };
  const float s = 1920.0f / 1080.0f;  // landscape, matched by width
  const float k = 2340.0f / 1920.0f;  // tall phone, matched by height
  // At scale 1 the bar is 1080 - 100 = 980 wide. The panel's centre is (540 + 100, 960 - 100) =
  // (640, 860), and 400 units at half scale make 200 pixels, so it starts at (540, 760). Inner
  // starts 10 * 0.5 = 5 pixels further in. The other rows multiply offsets and sizes by the scale
  // but leave the anchor points at fractions of the screen.
  const Case cases[] = {
      {1080, 1920, 0, {860, 1800, 200, 100}, {50, 50, 980, 200}, {540, 760, 200, 200}, {545, 765, 50, 25}},
      {540, 960, 0, {430, 900, 100, 50}, {25, 25, 490, 100}, {270, 380, 100, 100}, {272.5f, 382.5f, 25, 12.5f}},
      {1080, 2340, 0, {860, 2220, 200, 100}, {50, 50, 980, 200}, {540, 970, 200, 200}, {545, 975, 50, 25}},
      {1080, 2340, 1,
       {1080 - 220 * k, 2340 - 120 * k, 200 * k, 100 * k},
       {50 * k, 50 * k, 1080 - 100 * k, 200 * k},
       {540 + 0 * k, 1170 - 200 * k, 200 * k, 200 * k},
       {540 + 5 * k, 1170 - 195 * k, 50 * k, 25 * k}},
      {1920, 1080, 0,
       {1920 - 220 * s, 1080 - 120 * s, 200 * s, 100 * s},
       {50 * s, 50 * s, 1920 - 100 * s, 200 * s},
       {960, 540 - 200 * s, 200 * s, 200 * s},
       {960 + 5 * s, 540 - 195 * s, 50 * s, 25 * s}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(::testing::Message() << cs.w << "x" << cs.h << " match " << cs.match);
    Canvas::SetScreenSize(cs.w, cs.h);
    canvas->matchWidthOrHeight = cs.match;
    auto rectOf = [](GameObject& go) { return go.GetComponent<RectTransform>()->screenRect(); };
    ExpectRect(rectOf(c), cs.corner.x, cs.corner.y, cs.corner.width, cs.corner.height);
    ExpectRect(rectOf(b), cs.bar.x, cs.bar.y, cs.bar.width, cs.bar.height);
    ExpectRect(rectOf(p), cs.panel.x, cs.panel.y, cs.panel.width, cs.panel.height);
    ExpectRect(rectOf(i), cs.inner.x, cs.inner.y, cs.inner.width, cs.inner.height);
  }
}

TEST_F(LayoutTest, LocalRectDependsOnTheParentOnlyThroughStretchedAnchors) {
  GameObject& bar = Widget("Bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 200}});
  GameObject& fixed = Widget("Fixed", {{0.2f, 0.2f}, {0.2f, 0.2f}, {0.25f, 0.75f}, {7, 9}, {40, 80}});
  Canvas::SetScreenSize(1080, 1920);
  ExpectRect(bar.GetComponent<RectTransform>()->rect(), -490, 0, 980, 200);
  // The local rectangle is measured from the pivot: x is -0.25 * 40 = -10 and y is -0.75 * 80 =
  // -60. The position (7, 9) does not enter into it.
  ExpectRect(fixed.GetComponent<RectTransform>()->rect(), -10, -60, 40, 80);
  Canvas::SetScreenSize(1920, 1080);  // canvas 1080 x 607.5 units
  // Matched by width, the canvas stays 1080 units wide, so even the stretched bar keeps its size.
  ExpectRect(bar.GetComponent<RectTransform>()->rect(), -490, 0, 980, 200);
  ExpectRect(fixed.GetComponent<RectTransform>()->rect(), -10, -60, 40, 80);
  canvas->matchWidthOrHeight = 1.0f;  // canvas 3413.3 x 1920 units
  // Now the parent is wider, and the bar follows: 3413.3 - 100 = 3313.3 units, half of it on each
  // side of the pivot.
  ExpectRect(bar.GetComponent<RectTransform>()->rect(), -(1920.0f * 1920.0f / 1080.0f - 100) / 2, 0,
             1920.0f * 1920.0f / 1080.0f - 100, 200, 0.05f);
}

// Without a canvas above it a widget still has a local rectangle, but GetScreenFrame returns false
// and screenRect gives an empty Rect.
TEST_F(LayoutTest, OutsideACanvasThereIsNoScreenFrame) {
  GameObject& loose = engine.scene().CreateGameObject("Loose");
  RectTransform& rt = loose.AddComponent<RectTransform>();
  rt.sizeDelta = {30, 20};
  rt.pivot = {0, 1};
  ScreenFrame f;
  EXPECT_FALSE(rt.GetScreenFrame(f));
  EXPECT_EQ(rt.screenRect(), Rect());
  // With the pivot at the top left, the rectangle hangs below it, from y -20 to 0.
  ExpectRect(rt.rect(), 0, -20, 30, 20);
  // A plain object between the canvas and a widget breaks the layout chain.
  GameObject& plain = engine.scene().CreateGameObject("Plain", &canvasObject->transform());
  GameObject& w = Widget("W", {}, &plain);
  // W does have the canvas as an ancestor, but its direct parent has no RectTransform to measure
  // against, so no frame can be worked out.
  EXPECT_FALSE(w.GetComponent<RectTransform>()->GetScreenFrame(f));
}

TEST_F(LayoutTest, NegativeScaleFlipsBackToAPositiveRectangle) {
  GameObject& w = Widget("W", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}});
  // The pivot is the lower left corner, placed at (540, 960). Mirrored in x, the widget extends
  // left to 440, and the result is given as x 440 with width 100, not as x 540 with width -100.
  w.transform().SetLocalScale({-1, 1, 1});
  Canvas::SetScreenSize(1080, 1920);
  ExpectRect(w.GetComponent<RectTransform>()->screenRect(), 440, 960, 100, 50);
}

}  // namespace

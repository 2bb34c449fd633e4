/*
 * Tests which widget lies under a screen point and which event system answers for a finger. The
 * fixture lays out a corner widget and a half-scale panel with a child, and HitName gives the name
 * of the topmost hit, or an empty string. Tests change the screen size, the state of objects or
 * the drawing order and ask again. The fixture sets no screen size, so a test has to set one
 * before it asks about points.
 */
#include <functional>

#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::testing;

namespace {

class HitTest : public UiFixture {
 protected:
  // At 1080 x 1920, Corner covers x 860..1060, y 1800..1900; Panel covers x 540..740, y 760..960;
  // Inner covers x 545..595, y 765..790.
  HitTest() {
    corner = &Widget("Corner", {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}});
    panel = &Widget("Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -100}, {400, 400}});
    // The scale applies to the child too: Inner's offset of 10 becomes 5 pixels and its 100 x 50
    // size becomes 50 x 25.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    inner = &Widget("Inner", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}}, panel);
  }
  GameObject* corner = nullptr;
  GameObject* panel = nullptr;
  GameObject* inner = nullptr;
};

TEST_F(HitTest, PointsAcrossScreenSizes) {
  struct Case {
    int w, h;
    Vector2 point;
    const char* expected;
  };
  // The canvas is matched by width. At 540 x 960 the scale is 0.5 and Corner covers x 430..530, y
  // 900..950. At 1920 x 1080 it is about 1.78, so the 20 unit margin becomes 35.6 pixels and
  // Corner ends at x 1884.4, short of 1900.
  const Case cases[] = {
      {1080, 1920, {1000, 1850}, "Corner"},
      {1080, 1920, {860, 1800}, "Corner"},  // edges count
      {1080, 1920, {859, 1850}, ""},
      {1080, 1920, {1000, 1901}, ""},
      {1080, 1920, {560, 900}, "Panel"},
      {1080, 1920, {560, 780}, "Inner"},  // the child draws over its parent
      {1080, 1920, {600, 780}, "Panel"},
      {1080, 1920, {540, 100}, ""},
      {540, 960, {500, 925}, "Corner"},
      {540, 960, {1000, 1850}, ""},
      {540, 960, {280, 390}, "Inner"},
      {1080, 2340, {1000, 2300}, "Corner"},
      {1080, 2340, {1000, 1850}, ""},  // the corner moved up with the taller screen
      {1920, 1080, {1800, 1000}, "Corner"},
      {1920, 1080, {1900, 1060}, ""},  // the margin grew with the scale
      {1920, 1080, {1000, 1850}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " at " << c.point);
    Canvas::SetScreenSize(c.w, c.h);
    EXPECT_EQ(HitName(c.point), c.expected);
    // The yes-or-no query must agree with the named one: an empty name means that nothing was hit.
    EXPECT_EQ(UI::Sys().IsOverRaycastTarget(c.point), std::string(c.expected) != "");
  }
}

TEST_F(HitTest, OnlyActiveEnabledRaycastTargetsUnderEnabledCanvasesCount) {
  // This point is inside both Inner and Panel. Removing Inner alone uncovers Panel, while removing
  // Panel or the canvas takes both away and leaves no hit.
  const Vector2 onInner{560, 780};
  struct Case {
    const char* what;
    // Each change comes with its undo, so every case starts from the same intact tree.
    std::function<void()> change, undo;
    const char* expected;
  };
  Image& innerImage = *inner->GetComponent<Image>();
  const Case cases[] = {
      {"inner inactive", [&] { inner->SetActive(false); }, [&] { inner->SetActive(true); }, "Panel"},
      {"panel inactive", [&] { panel->SetActive(false); }, [&] { panel->SetActive(true); }, ""},
      {"raycast target off", [&] { innerImage.raycastTarget = false; }, [&] { innerImage.raycastTarget = true; }, "Panel"},
      {"image disabled", [&] { innerImage.SetEnabled(false); }, [&] { innerImage.SetEnabled(true); }, "Panel"},
      {"canvas disabled", [&] { canvas->SetEnabled(false); }, [&] { canvas->SetEnabled(true); }, ""},
      {"canvas inactive", [&] { canvasObject->SetActive(false); }, [&] { canvasObject->SetActive(true); }, ""},
      {"panel scaled to 0", [&] { panel->transform().SetLocalScale(Vector3::zero()); },
       [&] { panel->transform().SetLocalScale({0.5f, 0.5f, 1}); }, ""},
      {"inner negative size", [&] { inner->GetComponent<RectTransform>()->sizeDelta = {-100, 50}; },
       [&] { inner->GetComponent<RectTransform>()->sizeDelta = {100, 50}; }, "Panel"},
  };
  Canvas::SetScreenSize(1080, 1920);
  ASSERT_EQ(HitName(onInner), "Inner");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(HitName(onInner), c.expected);
    c.undo();
    // Checks that the undo worked and that the state is read afresh on each query; otherwise one
    // case could spoil the next.
    EXPECT_EQ(HitName(onInner), "Inner");
  }
}

TEST_F(HitTest, DisabledNestedCanvasHidesItsSubtree) {
  Canvas& nested = panel->AddComponent<Canvas>();
  nested.sortingOrder = 100;  // ignored: it is not a root canvas
  Canvas::SetScreenSize(1080, 1920);
  EXPECT_EQ(HitName({560, 780}), "Inner");
  nested.SetEnabled(false);
  EXPECT_EQ(HitName({560, 780}), "");
  // Corner is not below the nested canvas, so disabling that canvas leaves it alone.
  EXPECT_EQ(HitName({1000, 1850}), "Corner");
}

TEST_F(HitTest, TopmostIsTheLastDrawn) {
  Canvas::SetScreenSize(1080, 1920);
  // Both squares are centred on (540, 1460). Below reaches 150 pixels to each side and Above only
  // 50, so a point 120 to the right is on Below alone.
  Widget("Below", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 500}, {300, 300}});
  Widget("Above", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 500}, {100, 100}});
  EXPECT_EQ(HitName({540, 1460}), "Above");
  EXPECT_EQ(HitName({540 + 120, 1460}), "Below");

  // A second canvas over the first, by enable order and then by sorting order.
  GameObject& overlayCanvas = NewCanvas("Overlay");
  GameObject& cover = engine.scene().CreateGameObject("Cover", &overlayCanvas.transform());
  RectTransform& rt = cover.AddComponent<RectTransform>();
  // Anchors from corner to corner with no extra size make the cover fill its whole canvas.
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, 0};
  cover.AddComponent<Image>();
  // Nothing has set a sorting order yet, so the canvas enabled later is on top.
  EXPECT_EQ(HitName({540, 1460}), "Cover");
  // Sorting order outweighs enable order, so the first canvas now wins wherever it has a widget.
  // At (100, 100) it has none, and the hit falls through to the overlay.
  canvas->sortingOrder = 1;
  EXPECT_EQ(HitName({540, 1460}), "Above");
  EXPECT_EQ(HitName({100, 100}), "Cover");
}

TEST_F(HitTest, TextsAreRaycastTargetsToo) {
  Canvas::SetScreenSize(1080, 1920);
  // Made without an Image, so the Text is the only thing to hit. The label covers x 390..690, y
  // 20..80.
  GameObject& label = Widget("Label", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {300, 60}}, nullptr, false);
  Text& text = label.AddComponent<Text>();
  EXPECT_EQ(HitName({540, 50}), "Label");
  text.raycastTarget = false;
  EXPECT_EQ(HitName({540, 50}), "");
}

TEST_F(HitTest, FingerOverWidgetUsesThisFramesTouchOfThatFinger) {
  GameObject& es = engine.scene().CreateGameObject("EventSystem");
  es.AddComponent<EventSystem>();
  // Stops the test here if there is no event system, because the calls below would throw on an
  // empty reference.
  ASSERT_TRUE(EventSystem::current());
  Canvas::SetScreenSize(1080, 1920);
  Input::FeedTouchDown(3, {1000, 1850});  // on the corner button
  Input::FeedTouchDown(5, {540, 100});    // on the play field
  engine.Tick(1.0f / 60.0f);
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(3));
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(5));
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(0));  // no such touch
  Input::FeedTouchMove(3, {540, 100});
  engine.Tick(1.0f / 60.0f);
  // The same finger is still down, but the answer follows its position in the current frame, not
  // where it first touched.
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(3));
}

TEST_F(HitTest, CurrentEventSystemIsTheLastEnabledOne) {
  EXPECT_FALSE(EventSystem::current());
  GameObject& a = engine.scene().CreateGameObject("A");
  EventSystem& ea = a.AddComponent<EventSystem>();
  GameObject& b = engine.scene().CreateGameObject("B");
  EventSystem& eb = b.AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current().Get(), &eb);
  // Deactivating the object is enough to withdraw its event system, and the one enabled before it
  // takes over again.
  b.SetActive(false);
  EXPECT_EQ(EventSystem::current().Get(), &ea);
  // B is still inactive, so destroying A leaves no event system to fall back on.
  engine.scene().DestroyImmediate(&a);
  EXPECT_FALSE(EventSystem::current());
  // The empty reference can be tested like a bool, but calling through it throws.
  EXPECT_THROW(EventSystem::current()->IsPointerOverGameObject(0), MissingReference);
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/core/debug.h"
#include "engine/input/input.h"

using namespace engine;

namespace {
class InputTest : public ::testing::Test {
 protected:
  Engine engine;
  void Frame() { engine.Tick(1.0f / 60.0f); }
  TouchPhase Phase(int index = 0) { return Input::GetTouch(index).phase; }
};
}  // namespace

TEST_F(InputTest, PressHoldMoveRelease) {
  Input::FeedTouchDown(3, {100, 200});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Phase(), TouchPhase::Began);
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Stationary);
  Input::FeedTouchMove(3, {110, 190});
  Input::FeedTouchMove(3, {120, 200});
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
  Input::FeedTouchMove(3, {120, 200});  // no real movement
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Stationary);
  Input::FeedTouchUp(3, {125, 200});
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(125, 200));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  // No touch at the index: a logged fault and a touch nobody takes for a press.
  Debug::Sink().Clear();
  for (int i = 0; i < 2; ++i) {
    const Touch none = Input::GetTouch(0);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
  }
  EXPECT_EQ(Debug::Sink().Count("Input.GetTouch: no touch at index 0"), 1u);
}

TEST_F(InputTest, CancelAndATapWithinOneFrame) {
  Input::FeedTouchDown(0, {1, 1});
  Frame();
  Input::FeedTouchCancel(0);
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Canceled);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  // Down and up in the same frame: the touch is seen as begun, then as ended.
  Input::FeedTouchDown(0, {5, 5});
  Input::FeedTouchUp(0, {5, 5});
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Began);
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Ended);
}

// A press on a finger already down: after a lift and a landing within one frame, or after a lift
// the platform never sent. The old touch ends at once, the new one begins the next frame, and a
// lift that came with the new press ends the new touch; nothing is left waiting afterwards.
TEST_F(InputTest, PressOnAFingerAlreadyDown) {
  struct Case {
    const char* name;
    std::vector<RawTouchKind> events;  // fed in one frame to finger 0, held since earlier
    TouchPhase oldEnds;
    bool newLifted;  // the new touch ends again the frame after it began
  };
  const Case cases[] = {
      {"lift and land", {RawTouchKind::Up, RawTouchKind::Down}, TouchPhase::Ended, false},
      {"lost lift", {RawTouchKind::Down}, TouchPhase::Canceled, false},
      {"lost lift, then a tap", {RawTouchKind::Down, RawTouchKind::Up}, TouchPhase::Canceled, true},
      {"quick re-tap", {RawTouchKind::Up, RawTouchKind::Down, RawTouchKind::Up}, TouchPhase::Ended, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputSystem& sys = engine.Get<InputSystem>();
    if (Input::touchCount() > 0) {  // the last case's touch, still held
      Input::FeedTouchUp(0, {1, 1});
      Frame();
      Frame();
    }
    ASSERT_EQ(Input::touchCount(), 0);
    Input::FeedTouchDown(0, {1, 1});
    Frame();
    Frame();
    ASSERT_EQ(Phase(), TouchPhase::Stationary);
    for (RawTouchKind k : c.events) sys.Feed({k, 0, {2, 2}});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Phase(), c.oldEnds);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Phase(), TouchPhase::Began);
    Frame();
    if (c.newLifted) {
      ASSERT_EQ(Input::touchCount(), 1);
      EXPECT_EQ(Phase(), TouchPhase::Ended);
      Frame();
      EXPECT_EQ(Input::touchCount(), 0);
    } else {
      ASSERT_EQ(Input::touchCount(), 1);
      EXPECT_EQ(Phase(), TouchPhase::Stationary);
    }
    // Nothing is left waiting, frame after frame.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(sys.pendingEvents(), 0u);
  }
}

TEST_F(InputTest, TwoFingersKeepTheirOrder) {
  Input::FeedTouchDown(7, {1, 1});
  Frame();
  Input::FeedTouchDown(2, {9, 9});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Phase(0), TouchPhase::Stationary);
  EXPECT_EQ(Phase(1), TouchPhase::Began);
  Input::FeedTouchUp(7, {1, 1});
  Frame();
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  ASSERT_NE(Input::FindTouch(2), nullptr);
  EXPECT_EQ(Input::FindTouch(7), nullptr);
}

TEST_F(InputTest, LeftMouseButtonIsFingerZero) {
  Input::FeedMouse({10, 10}, false);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  Input::FeedMouse({10, 10}, true);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  Input::FeedMouse({30, 10}, true);
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Moved);
  Input::FeedMouse({30, 10}, false);
  Frame();
  EXPECT_EQ(Phase(), TouchPhase::Ended);
  EXPECT_TRUE(!Input::GetMouseButton(0));
}

/*
 * Runs single tweens on a real Engine, one fixed frame at a time, and compares the target with the
 * value worked out from the ease and the elapsed time. Values on the way are compared with a
 * tolerance, while end values are mostly compared exactly, because a tween has to land on its
 * target and not near it. After the motion tests come handles, dead targets, shakes, rotations and
 * callbacks that change tweens while these are being advanced. Handles are kept so that a test can
 * tell a tween that has ended from one that is only standing still.
 */
#include <gtest/gtest.h>

#include "tests/support/expect_vector.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

// The default tolerance covers float rounding in an interpolated position.
void ExpectVec(Vector3 a, Vector3 b, float tol = 1e-5f) { test_support::ExpectNear(a, b, tol); }

class TweenTest : public ::testing::Test {
 protected:
  // Runs after the engine member is built, so log lines from its construction are dropped too. The
  // fixed seed makes the shakes the same on each run.
  void SetUp() override {
    Debug::Sink().Clear();
    Random::InitState(1234);
  }
  GameObject& Make(const std::string& name = "obj") { return engine.scene().CreateGameObject(name); }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine.Tick(dt);
  }
  Engine engine;
};

// Expected progress after k frames of dt for a tween of duration d and delay `delay`, as
// the frame clock sums it (float frame times summed in double).
float Progress(Ease e, int k, float dt, float d, float delay = 0.0f) {
  // Works in double so that the sum does not drift from the engine's clock. Example: frame 7 of
  // 0.1 s with a delay of 0.5 and a duration of 1 gives 0.2. `d` must not be 0.
  double run = static_cast<double>(k) * static_cast<double>(dt) - static_cast<double>(delay);
  // During the delay the progress is 0. The upper end needs no clamp, because EaseValue stays at 1
  // beyond it.
  if (run < 0) run = 0;
  return EaseValue(e, static_cast<float>(run / static_cast<double>(d)));
}

TEST_F(TweenTest, MoveFollowsEachEaseFrameByFrame) {
  const Ease eases[] = {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic, Ease::Flash};
  // The axes differ by 10, -4 and 2, so rising and falling coordinates are both covered.
  const Vector3 from{1, 2, 3}, to{11, -2, 5};
  const float dt = 0.05f, d = 1.0f;
  for (Ease e : eases) {
    SCOPED_TRACE(static_cast<int>(e));
    GameObject& go = Make();
    go.transform().SetPosition(from);
    int completed = 0;
    Tween t = tween::Move(go.transform(), to, d).SetEase(e).OnComplete([&] { ++completed; });
    // 20 frames of 0.05 s make the full second. The tween must be alive through frame 19 and
    // finish on frame 20, not one frame later.
    for (int k = 1; k < 20; ++k) {
      engine.Tick(dt);
      float p = Progress(e, k, dt, d);
      ExpectVec(go.transform().position(), from + (to - from) * p);
      ASSERT_TRUE(t.IsActive()) << "frame " << k;
      ASSERT_EQ(completed, 0);
    }
    engine.Tick(dt);
    EXPECT_EQ(go.transform().position(), to);  // exactly the end value
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(completed, 1);
    // More frames after the end must neither run the completion again nor move the object.
    Frames(3, dt);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(go.transform().position(), to);
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  GameObject& go = Make();
  tween::MoveX(go.transform(), 8.0f, 1.0f);
  Frames(5, 0.1f);
  EXPECT_NEAR(go.transform().position().x, 8.0f * Progress(Ease::OutQuad, 5, 0.1f, 1.0f), 1e-5f);
  // The same value as a plain number: OutQuad at 0.5 is 0.75, and 0.75 * 8 = 6. This still fails
  // if EaseValue itself changes.
  EXPECT_NEAR(go.transform().position().x, 6.0f, 1e-5f);
}

TEST_F(TweenTest, DelayHoldsThenStartsFromWhereTheTargetIsThen) {
  GameObject& go = Make();
  const float dt = 0.1f, delay = 0.5f, d = 1.0f;
  Tween t = tween::Move(go.transform(), {10, 0, 0}, d).SetEase(Ease::Linear).SetDelay(delay);
  engine.Tick(dt);
  // The start is read when the delay ends, not when the tween is made. The move therefore covers 2
  // to 10, which is the 8 in the loop below; a start read early would be 0 and make x jump back.
  go.transform().SetPosition({2, 0, 0});  // moved by something else during the delay
  for (int k = 2; k <= 4; ++k) {
    engine.Tick(dt);
    EXPECT_EQ(go.transform().position(), Vector3(2, 0, 0)) << k;
  }
  // Frame 5 ends the delay with no progress yet, so x is still 2. The end comes at 0.5 + 1.0 = 1.5
  // s, on frame 15.
  for (int k = 5; k <= 14; ++k) {
    engine.Tick(dt);
    float p = Progress(Ease::Linear, k, dt, d, delay);
    EXPECT_NEAR(go.transform().position().x, 2.0f + 8.0f * p, 1e-5f) << k;
  }
  EXPECT_TRUE(t.IsActive());
  engine.Tick(dt);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(go.transform().position(), Vector3(10, 0, 0));
}

TEST_F(TweenTest, ZeroDurationCompletesOnFirstAdvanceAfterItsDelay) {
  struct Case {
    float delay;
    int completesAtFrame;  // with 0.1 s frames
  };
  // A zero duration does not apply the value at creation; it waits for the first frame that
  // reaches the delay. With a delay of 0.25 that is frame 3 (0.3 s).
  const Case cases[] = {{0.0f, 1}, {1.0f, 10}, {0.25f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    GameObject& go = Make();
    go.transform().SetLocalScale({3, 3, 3});
    int completedAt = 0, frame = 0;
    Tween t = tween::Scale(go.transform(), Vector3::one(), 0.0f)
                  .SetEase(Ease::Linear)
                  .SetDelay(c.delay)
                  .OnComplete([&] { completedAt = frame; });
    for (frame = 1; frame <= 12; ++frame) {
      engine.Tick(0.1f);
      if (frame < c.completesAtFrame) {
        EXPECT_EQ(go.transform().localScale(), Vector3(3, 3, 3));
        EXPECT_TRUE(t.IsActive());
      }
    }
    EXPECT_EQ(completedAt, c.completesAtFrame);
    EXPECT_EQ(go.transform().localScale(), Vector3::one());
  }
}

TEST_F(TweenTest, EndlessYoyoFadeMirrorsEveryOtherLoopAndNeverCompletes) {
  GameObject& go = Make();
  Image& img = go.AddComponent<Image>();
  img.color = Color(1, 0, 0, 0);
  bool completed = false;
  const float dt = 0.05f, d = 0.3f;
  Tween t = tween::Fade(img, 0.5f, d).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
  for (int k = 1; k <= 60; ++k) {
    engine.Tick(dt);
    double run = k * static_cast<double>(dt);
    // A loop lasts 6 frames. On frame 9 the run is 0.45 s: loop 1, 0.15 s into it, going back, so
    // p = 0.5 and alpha is 0.5 * 0.75 = 0.375. Time is mirrored before the ease is applied, so the
    // way back retraces the way out. Rounding at a turn does no harm, as both sides give nearly
    // the same p there.
    double loop = std::floor(run / d);
    double local = run - loop * d;
    bool back = std::fmod(loop, 2.0) == 1.0;
    float p = static_cast<float>((back ? d - local : local) / d);
    EXPECT_NEAR(img.color.a, 0.5f * EaseValue(Ease::OutQuad, p), 1e-4f) << "frame " << k;
    // A fade writes alpha and must leave the colour channels as they were.
    EXPECT_EQ(img.color.r, 1.0f);
  }
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(completed);
  // Kill leaves the alpha where it was, neither at the end value nor back at the start.
  float held = img.color.a;
  t.Kill();
  Frames(5, dt);
  EXPECT_EQ(img.color.a, held);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, FiniteLoopsEndWhereTheirLastLoopEnds) {
  struct Case {
    int loops;
    LoopType type;
    int completeFrame;  // 0.1 s frames, 0.4 s loops
    float endX;
  };
  // Frames are loops * 0.4 / 0.1. A yoyo with an even number of loops ends at its start (x = 0),
  // with an odd number at its target (x = 4).
  const Case cases[] = {
      {3, LoopType::Restart, 12, 4.0f},
      {2, LoopType::Yoyo, 8, 0.0f},
      {3, LoopType::Yoyo, 12, 4.0f},
      {0, LoopType::Restart, 4, 4.0f},  // 0 counts as one loop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    GameObject& go = Make();
    int done = 0;
    Tween t = tween::LocalMoveX(go.transform(), 4.0f, 0.4f)
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.type)
                  .OnComplete([&] { ++done; });
    Frames(c.completeFrame - 1, 0.1f);
    EXPECT_TRUE(t.IsActive());
    engine.Tick(0.1f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(go.transform().localPosition().x, c.endX);
  }
}

TEST_F(TweenTest, RestartLoopJumpsBackToTheStart) {
  GameObject& go = Make();
  tween::LocalMoveX(go.transform(), 4.0f, 0.4f).SetEase(Ease::Linear).SetLoops(2);
  Frames(5, 0.1f);  // 0.1 s into the second loop
  // A quarter of the second loop gives 4 * 0.25 = 1. SetLoops without a type restarts; a yoyo
  // would be on its way back, at 3.
  EXPECT_NEAR(go.transform().localPosition().x, 1.0f, 1e-5f);
}

TEST_F(TweenTest, KillWithoutCompletionNeverRunsOnComplete) {
  GameObject& go = Make();
  int done = 0;
  Tween t = tween::MoveY(go.transform(), 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Frames(3, 0.1f);
  float y = go.transform().position().y;
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  // Long enough for the move to have finished if the kill had not stopped it.
  Frames(20, 0.1f);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(go.transform().position().y, y);
  t.Kill(true);  // dead handle: nothing happens
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, KillWithCompletionAppliesTheEndAndRunsOnCompleteOnce) {
  GameObject& go = Make();
  int done = 0;
  // The kill comes during the 5 s delay, before the tween has moved anything, and still has to
  // apply the end value. The check inside the callback reports a second run at the moment it
  // happens.
  Tween t = tween::MoveY(go.transform(), 10.0f, 1.0f).SetDelay(5.0f).OnComplete([&] {
    ++done;
    EXPECT_EQ(done, 1);
  });
  engine.Tick(0.1f);
  t.Kill(true);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(go.transform().position().y, 10.0f);
  Frames(3, 0.1f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, HandlesReadDeadAndStaleHandlesNeverReachANewTween) {
  // A default handle refers to no tween. Its calls must do nothing and still return something to
  // chain on; FAIL() would report the callback if it ever ran.
  Tween none;
  EXPECT_FALSE(none.IsActive());
  none.Kill();
  none.SetEase(Ease::Linear).SetDelay(1).SetLoops(3).OnComplete([] { FAIL(); });

  GameObject& go = Make();
  Tween a = tween::MoveX(go.transform(), 1.0f, 0.1f);
  Tween copy = a;
  engine.Tick(0.1f);
  EXPECT_FALSE(a.IsActive());
  Frames(2, 0.1f);  // a's slot is free now and will be reused
  Tween b = tween::MoveX(go.transform(), 5.0f, 1.0f);
  // The new tween sits in the slot that `a` had, so the index alone cannot tell them apart. The
  // old copy must stay dead and its Kill must not reach `b`; equality has to see the difference as
  // well.
  EXPECT_EQ(b.index(), a.index());
  EXPECT_FALSE(copy.IsActive());
  copy.Kill();
  EXPECT_TRUE(b.IsActive());
  EXPECT_FALSE(a == b);
}

TEST_F(TweenTest, HandlesFromAnotherEngineStayDead) {
  Tween fromOuter = tween::MoveX(Make().transform(), 1.0f, 10.0f);
  {
    // While this second engine exists, handles are looked up in it, so the outer handle reads
    // dead. Once the block ends it reads alive again, because its tween was never touched.
    Engine inner;
    Tween t = tween::MoveX(inner.scene().CreateGameObject("x").transform(), 1.0f, 10.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(fromOuter.IsActive());  // same slot index, different tween
  }
  EXPECT_TRUE(fromOuter.IsActive());
}

TEST_F(TweenTest, FadeReachesAnyFadeableComponentAndRefusesWhatNoTweenCanHold) {
  // Fades know widgets only as Fadeable: a component of another module fades the same way.
  struct Tint : Behaviour, Fadeable {
    Color tint = Color(0, 1, 0, 1);
    Color& fadeColor() override { return tint; }
  };
  Tint& tint = Make().AddComponent<Tint>();
  // Half of 0.2 s takes alpha from 1 to 0.5, with green unchanged. The fade works through
  // fadeColor() and needs to know nothing else about the type.
  Tween t = tween::Fade(tint, 0.0f, 0.2f).SetEase(Ease::Linear);
  engine.Tick(0.1f);
  EXPECT_NEAR(tint.tint.a, 0.5f, 1e-5f);
  EXPECT_EQ(tint.tint.g, 1.0f);
  engine.Tick(0.1f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tint.tint.a, 0.0f);

  // Fadeable but not a component, so its lifetime cannot be followed. The fade returns a dead
  // handle and leaves the colour alone; two attempts give one log line.
  struct Loose : Fadeable {
    Color c = Color::white();
    Color& fadeColor() override { return c; }
  } loose;
  Debug::Sink().Clear();
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(tween::Fade(loose, 0.0f, 1.0f).IsActive());
  engine.Tick(1.0f);
  EXPECT_EQ(loose.c.a, 1.0f);
  EXPECT_EQ(Debug::Sink().Count("Fade: the target is not a scene object"), 1u);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensQuietly) {
  GameObject& go = Make("target");
  GameObject& owner = Make("owner");
  Image& img = go.AddComponent<Image>();
  int done = 0;
  // Three ways to depend on `go`: its transform, a component on it, and a link. The linked tween
  // moves `owner`, which survives, and still has to stop.
  Tween move = tween::Move(go.transform(), {5, 5, 5}, 1.0f).OnComplete([&] { ++done; });
  Tween fade = tween::Fade(img, 0.0f, 1.0f).OnComplete([&] { ++done; });
  Tween linked = tween::MoveX(owner.transform(), 3.0f, 1.0f).SetLink(go).OnComplete([&] { ++done; });
  Frames(2, 0.1f);
  engine.scene().Destroy(&go);
  engine.Tick(0.1f);  // destroyed at the end of this frame
  Frames(20, 0.1f);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(linked.IsActive());
  EXPECT_EQ(done, 0);
  // 20 frames of 0.1 s would have finished the move, so x below 3 shows that it was cut short.
  EXPECT_LT(owner.transform().position().x, 3.0f);  // the linked tween stopped with its link
  // A missing reference in the log would mean that a tween tried to use the destroyed object
  // before noticing it was gone.
  EXPECT_FALSE(Debug::Sink().Contains("MissingReference"));
}

TEST_F(TweenTest, ShakeStaysWithinStrengthOnItsAxesAndReturnsToStart) {
  GameObject& go = Make();
  const Vector3 start{4, 2, -1};
  go.transform().SetLocalPosition(start);
  int done = 0;
  Tween t = tween::ShakePosition(go.transform(), 1.0f, {0, 1, 0}, 10, 180.0f, false, true).OnComplete([&] { ++done; });
  float maxDy = 0;
  int signChanges = 0;
  float lastDy = 0;
  for (int k = 1; k < 60; ++k) {
    engine.Tick(1.0f / 60.0f);
    Vector3 p = go.transform().localPosition();
    // Strength is 0 on x and z, so these must equal the start exactly, not just closely.
    EXPECT_EQ(p.x, start.x);
    EXPECT_EQ(p.z, start.z);
    float dy = p.y - start.y;
    EXPECT_LE(std::fabs(dy), 1.0f + 1e-5f);
    maxDy = std::max(maxDy, std::fabs(dy));
    if (dy * lastDy < 0) ++signChanges;
    // Zeros are skipped, so a swing that lands exactly on the start still counts: 0.3, 0, -0.2 is
    // one sign change.
    if (dy != 0) lastDy = dy;
  }
  // Without a lower bound, a shake that hardly moves would pass all the checks above.
  EXPECT_GT(maxDy, 0.2f);
  EXPECT_GE(signChanges, 2);
  engine.Tick(1.0f / 60.0f);
  // The 60th frame completes the second, and the object must be back exactly where it began.
  EXPECT_EQ(go.transform().localPosition(), start);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ShakeWithoutRandomnessAlternatesAndFadesOut) {
  GameObject& go = Make();
  // 1 s at 4 kicks per second: kicks at 0.2, 0.4, 0.6, 0.8 s, flipping, at 1, 0.75, 0.5 and 0.25
  // of the strength.
  tween::ShakePosition(go.transform(), 1.0f, {0, 2, 0}, 4, 0.0f, false, true);
  // Strength 2 times 1, 0.75, 0.5 and 0.25, with the sign flipping each time. Two frames of 0.1 s
  // lead from one kick to the next.
  const float expected[] = {2.0f, -1.5f, 1.0f, -0.5f};
  for (float e : expected) {
    Frames(2, 0.1f);
    EXPECT_NEAR(go.transform().localPosition().y, e, 1e-4f);
  }
  // The last 0.2 s lead from the fourth kick back to the start.
  Frames(2, 0.1f);
  EXPECT_EQ(go.transform().localPosition().y, 0.0f);
}

TEST_F(TweenTest, ShakeIsDeterministicForASeed) {
  auto run = [&](std::uint32_t seed) {
    // Each run seeds for itself, so the result does not depend on earlier draws or on which
    // argument of the comparison is evaluated first.
    Random::InitState(seed);
    GameObject& go = Make();
    tween::ShakePosition(go.transform(), 0.5f, {1, 1, 1}, 20, 90.0f);
    std::vector<float> ys;
    // 20 frames cover 0.4 of the 0.5 s, so a shake is still going when the next run starts. It
    // must not disturb what that run sees.
    for (int k = 0; k < 20; ++k) {
      engine.Tick(0.02f);
      ys.push_back(go.transform().localPosition().x + go.transform().localPosition().y);
    }
    return ys;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

TEST_F(TweenTest, LocalRotateAddTurnsAboutOwnAxesIncludingLongTurns) {
  struct Case {
    float startYaw, delta;
  };
  // 270 degrees is the long way round. Half of it must be +135; interpolating between the two end
  // rotations would take the short way and be at -45.
  const Case cases[] = {{30, 90}, {-10, -45}, {0, 270}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    GameObject& go = Make();
    go.transform().SetLocalEulerAngles({0, c.startYaw, 0});
    Quaternion start = go.transform().localRotation();
    tween::LocalRotateAdd(go.transform(), {0, c.delta, 0}, 0.2f).SetEase(Ease::Linear);
    engine.Tick(0.1f);
    Quaternion half = start * Quaternion::Euler(0, c.delta * 0.5f, 0);
    EXPECT_LT(Quaternion::Angle(go.transform().localRotation(), half), 0.01f);
    engine.Tick(0.1f);
    Quaternion end = start * Quaternion::Euler(0, c.delta, 0);
    EXPECT_LT(Quaternion::Angle(go.transform().localRotation(), end), 0.01f);
  }
}

TEST_F(TweenTest, LocalRotateAddIsRelativeToATiltedParent) {
  GameObject& parent = Make("parent");
  GameObject& child = engine.scene().CreateGameObject("child", &parent.transform());
  parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  child.transform().SetLocalEulerAngles({20, 0, 0});
  tween::LocalRotateAdd(child.transform(), {0, 90, 0}, 0.2f);
  Frames(2, 0.1f);
  // About the child's own up axis, which the pitch tilts.
  Quaternion expected = Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 90, 0);
  EXPECT_LT(Quaternion::Angle(child.transform().localRotation(), expected), 0.01f);
}

TEST_F(TweenTest, RotateToWorldRotationWithFlashEase) {
  GameObject& go = Make();
  const Quaternion to = Quaternion::Euler(30, 120, 0);
  Tween t = tween::Rotate(go.transform(), to, 1.0f).SetEase(Ease::Flash);
  const float total = Quaternion::Angle(Quaternion::identity(), to);
  for (int k = 1; k < 10; ++k) {
    engine.Tick(0.1f);
    // The start is the identity, so the angle from it divided by the whole angle is the eased
    // progress. On frame 1 that is already about 0.5 with Flash.
    float covered = Quaternion::Angle(Quaternion::identity(), go.transform().rotation());
    EXPECT_NEAR(covered / total, EaseValue(Ease::Flash, k * 0.1f), 2e-3f) << k;
  }
  engine.Tick(0.1f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_LT(Quaternion::Angle(go.transform().rotation(), to), 1e-3f);
}

TEST_F(TweenTest, OneAxisMovesLeaveOtherAxesToOtherMovers) {
  GameObject& parent = Make("parent");
  parent.transform().SetPosition({100, 0, 0});
  GameObject& go = engine.scene().CreateGameObject("cart", &parent.transform());
  go.transform().SetLocalPosition({0, 1, 2});
  // The cart starts at world x 100, from its parent, so 90 is a local x of -10.
  tween::MoveX(go.transform(), 90.0f, 10.0f);  // world x
  for (int k = 1; k <= 40; ++k) {
    engine.Tick(0.25f);
    // The tween may write x alone. If it wrote the whole position it remembered, these five steps
    // would be undone; z has to end at 2 + 5 = 7.
    if (k <= 5) go.transform().Translate({0, 0, 1}, Space::World);  // another mover on z
  }
  EXPECT_NEAR(go.transform().position().x, 90.0f, 1e-4f);
  EXPECT_NEAR(go.transform().position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(go.transform().position().z, 7.0f, 1e-5f);
}

TEST_F(TweenTest, SnappingRoundsEveryWrittenCoordinate) {
  GameObject& go = Make();
  tween::Move(go.transform(), {10, 0.4f, 0}, 1.0f, true).SetEase(Ease::Linear);
  Frames(3, 0.1f);
  // At 0.3 of the way x is about 3 and y is 0.12, which rounds to 0.
  EXPECT_EQ(go.transform().position(), Vector3(3, 0, 0));
}

TEST_F(TweenTest, ScaleOneAxisOfAWidget) {
  GameObject& go = Make();
  RectTransform& rt = go.AddComponent<RectTransform>();
  go.transform().SetLocalScale({1, 0, 1});
  bool done = false;
  tween::ScaleY(rt, 1.0f, 0.1f).OnComplete([&] { done = true; });
  engine.Tick(0.05f);
  // Half way under the default OutQuad is 0.75. It is read through the object's transform, so the
  // widget overload has to change that same scale.
  EXPECT_NEAR(go.transform().localScale().y, 0.75f, 1e-5f);
  engine.Tick(0.05f);
  EXPECT_TRUE(done);
  EXPECT_EQ(go.transform().localScale(), Vector3(1, 1, 1));
}

TEST_F(TweenTest, RunsOnScaledTime) {
  GameObject& go = Make();
  Tween t = tween::MoveX(go.transform(), 1.0f, 1.0f);
  // At half speed a 0.1 s tick gives 0.05 s of tween time, so the 1 s move needs 20 ticks. At
  // scale 0 even a 0.1 s tween never moves on.
  Time::SetTimeScale(0.5f);
  Frames(19, 0.1f);
  EXPECT_TRUE(t.IsActive());
  engine.Tick(0.1f);
  EXPECT_FALSE(t.IsActive());
  Time::SetTimeScale(0.0f);
  Tween frozen = tween::MoveX(go.transform(), 5.0f, 0.1f);
  Frames(10, 0.1f);
  EXPECT_TRUE(frozen.IsActive());
  EXPECT_EQ(go.transform().position().x, 1.0f);
}

// Creates a tween in its Update on a chosen frame.
class Starter : public Behaviour {
 public:
  int startFrame = 1;
  int frame = 0;
  Tween made;
  void Update() override {
    // The counter goes up before the comparison, so the first Update is frame 1, and the equality
    // makes the tween start only once.
    if (++frame == startFrame) made = tween::MoveX(transform(), 1.0f, 1.0f).SetEase(Ease::Linear);
  }
};

TEST_F(TweenTest, TweenMadeInUpdateAdvancesInTheSameFrame) {
  GameObject& go = Make();
  go.AddComponent<Starter>();
  engine.Tick(0.1f);
  // One tick of a linear 1 s move gives 0.1, so tweens are advanced after Update within the same
  // Tick.
  EXPECT_NEAR(go.transform().position().x, 0.1f, 1e-6f);
}

TEST_F(TweenTest, CompletionThatStartsTheNextTweenPingPongsOncePerFrame) {
  // The cart-push pattern: a 0.01 s move whose completion starts the move back.
  GameObject& go = Make();
  int completions = 0;
  std::function<void(float, float)> pingpong = [&](float a, float b) {
    // `a` and `b` are copied, since they are gone by the time the completion runs. `a` only serves
    // as the target of the way back; the move itself starts from where the cart is.
    tween::LocalMoveX(go.transform(), b, 0.01f).OnComplete([&, a, b] {
      ++completions;
      pingpong(b, a);
    });
  };
  pingpong(-1.0f, 1.0f);
  for (int k = 1; k <= 30; ++k) {
    engine.Tick(1.0f / 60.0f);
    // A frame of about 0.0167 s is longer than the 0.01 s move. The rest of the frame must not go
    // to the follow-up move, or several completions would run in one tick.
    ASSERT_EQ(completions, k);
    ASSERT_EQ(go.transform().localPosition().x, k % 2 == 1 ? 1.0f : -1.0f);
  }
  // Finished tweens must not pile up: after 30 moves only the newest is left.
  EXPECT_EQ(engine.Get<TweenManager>().ActiveCount(), 1);
}

TEST_F(TweenTest, CompletionMayKillAndCreateOtherTweens) {
  GameObject& go = Make();
  GameObject& other = Make("other");
  int bDone = 0;
  Tween b;
  Tween c;
  // The callback kills one tween, adds another and kills its own, all while the manager is
  // advancing tweens. `a` is captured by reference because it gets its value only after this call
  // returns.
  Tween a = tween::MoveX(go.transform(), 1.0f, 0.1f).OnComplete([&] {
    b.Kill();
    c = tween::MoveY(go.transform(), 2.0f, 0.1f).SetEase(Ease::Linear);
    a.Kill(true);  // already finished: no second completion
  });
  b = tween::MoveX(other.transform(), 5.0f, 1.0f).OnComplete([&] { ++bDone; });
  engine.Tick(0.1f);
  EXPECT_FALSE(b.IsActive());
  EXPECT_TRUE(c.IsActive());
  // Unlike a tween made in Update, one made in a completion must not advance in the frame that
  // created it.
  EXPECT_EQ(go.transform().position().y, 0.0f);  // c waits for the next frame
  engine.Tick(0.05f);
  EXPECT_NEAR(go.transform().position().y, 1.0f, 1e-5f);
  Frames(20, 0.1f);
  EXPECT_EQ(bDone, 0);
}

TEST_F(TweenTest, MissingReferenceInACallbackIsLoggedOnceAndSwallowed) {
  Ref<Transform> gone;
  int after = 0;
  for (int i = 0; i < 3; ++i) {
    // `gone` refers to nothing, so the callback fails. Failing and working callbacks alternate, so
    // the count of 3 shows that a failure does not hold up the tweens after it. Three failures
    // give one log line.
    tween::MoveX(Make().transform(), 1.0f, 0.1f).OnComplete([&] { gone->SetPosition({}); });
    tween::MoveX(Make().transform(), 1.0f, 0.1f).OnComplete([&] { ++after; });
  }
  engine.Tick(0.1f);
  EXPECT_EQ(after, 3);
  EXPECT_EQ(Debug::Sink().Count("MissingReference"), 1u);
}

TEST_F(TweenTest, CustomValuesAndThrowingSetters) {
  float value = 2.0f;
  Tween t = tween::To([&] { return value; }, [&](float v) { value = v; }, 4.0f, 1.0f).SetEase(Ease::Linear);
  Frames(5, 0.1f);
  // The start comes from the getter: half way from 2 to 4 is 3.
  EXPECT_NEAR(value, 3.0f, 1e-5f);
  Frames(5, 0.1f);
  EXPECT_EQ(value, 4.0f);
  EXPECT_FALSE(t.IsActive());

  Ref<Transform> gone;
  bool done = false;
  // A failure in the setter ends the tween, and without completion, because the value could not be
  // applied. It dies on the first failure instead of failing again on each frame.
  Tween bad = tween::To([] { return Vector3::zero(); }, [&](Vector3 v) { gone->SetPosition(v); }, Vector3::one(), 1.0f)
                  .OnComplete([&] { done = true; });
  Frames(20, 0.1f);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_FALSE(done);
  EXPECT_EQ(Debug::Sink().Count("MissingReference"), 1u);
}

TEST_F(TweenTest, ASetterThatCompletesItsOwnTweenDoesNotRecurse) {
  int done = 0, sets = 0;
  Tween t;
  // Kill(true) applies the end value, which calls this setter again from inside itself. Two calls
  // are allowed, one for the frame and one for the end; the inner kill must find the tween already
  // finishing. `t` is declared first so that the lambda can name it.
  t = tween::To([] { return 0.0f; }, [&](float) { ++sets; t.Kill(true); }, 1.0f, 1.0f).OnComplete([&] { ++done; });
  engine.Tick(0.1f);
  EXPECT_EQ(done, 1);
  EXPECT_LE(sets, 2);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, NegativeOrNaNDurationsAndDelaysCountAsZero) {
  GameObject& go = Make();
  Tween a = tween::MoveX(go.transform(), 3.0f, -1.0f);
  // NaN compares false with everything, so a plain test for values below 0 would let it through.
  // Both moves must land exactly on their targets in the first tick.
  Tween b = tween::MoveY(go.transform(), 4.0f, std::nanf("")).SetDelay(std::nanf(""));
  engine.Tick(0.1f);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(go.transform().position(), Vector3(3, 4, 0));
}

TEST_F(TweenTest, SceneTeardownKillsEverythingQuietly) {
  GameObject& go = Make();
  bool done = false;
  Tween t = tween::MoveX(go.transform(), 3.0f, 1.0f).OnComplete([&] { done = true; });
  // Clears the tweens through the manager while the object still exists, so it is the clearing
  // that ends the tween and not a lost target. No completion may run.
  engine.Get<TweenManager>().SceneCleared();
  Frames(20, 0.1f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(done);
}

}  // namespace

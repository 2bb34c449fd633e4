/*
 * Runs sequences on a real Engine with fixed frame times and checks on which frame each step
 * happens. A test builds a timeline from tweens, intervals and callbacks, ticks the engine, then
 * reads transforms, counters or the log. Callbacks write to locals captured by reference, and
 * several read a `frame` variable that the tick loop advances, so that variable has to be declared
 * before the loop. The later tests cover how a sequence ends: by completion, by Kill, or with the
 * object it depends on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

class SequenceTest : public ::testing::Test {
 protected:
  // The log is reached through a static call and not through the fixture, so it is emptied before
  // each test; the tests that search or count log lines depend on that.
  void SetUp() override { Debug::Sink().Clear(); }
  GameObject& Make(const std::string& name = "obj") { return engine.scene().CreateGameObject(name); }
  // Ticks until `pred` holds; returns the frame (1-based) or 0 when it never did.
  template <class P>
  int FrameWhen(float dt, int maxFrames, P pred) {
    // The tick comes before the check, so the result is the number of ticks done, and a condition
    // that already held at the start still gives 1.
    for (int k = 1; k <= maxFrames; ++k) {
      engine.Tick(dt);
      if (pred()) return k;
    }
    return 0;
  }
  Engine engine;
};

TEST_F(SequenceTest, CallbackAtItsTimeAppendsAnIntervalAndTheSequenceRunsOn) {
  // The wall pattern: a 0-duration move of the owner to where it stands, a callback at 0.2 s
  // that appends 1 s, and the sequence keeps running until 1.2 s.
  GameObject& owner = Make("controller");
  owner.transform().SetPosition({3, 0, 0});
  std::vector<int> fired;
  int frame = 0, done = 0;
  Sequence seq = tween::NewSequence();
  // The move adds no length, so the callback's own time sets the duration of 0.2 s. The callback
  // then appends to the sequence that is running it, which moves the end to 0.2 + 1.0 = 1.2 s.
  seq.Append(tween::Move(owner.transform(), owner.transform().position(), 0.0f))
      .InsertCallback(0.2f, [&] {
        fired.push_back(frame);
        seq.AppendInterval(1.0f);
      })
      .OnComplete([&] { ++done; });
  EXPECT_FLOAT_EQ(seq.Duration(), 0.2f);
  // With 0.05 s frames the callback is due on frame 4 (4 * 0.05 = 0.2) and the end on frame 24 (24
  // * 0.05 = 1.2). Six more frames show that nothing fires twice.
  for (frame = 1; frame <= 30; ++frame) {
    engine.Tick(0.05f);
    if (frame == 4) {
      EXPECT_NEAR(seq.Duration(), 1.2f, 1e-6f);
    }
    if (frame < 24) {
      EXPECT_TRUE(seq.IsActive()) << frame;
    }
    if (frame == 24) {
      EXPECT_FALSE(seq.IsActive());
      EXPECT_EQ(done, 1);
    }
  }
  EXPECT_EQ(fired, std::vector<int>{4});
  EXPECT_EQ(done, 1);
  EXPECT_EQ(owner.transform().position(), Vector3(3, 0, 0));
}

TEST_F(SequenceTest, CallbacksFireOnceWhenTheClockPassesTheirTime) {
  struct Case {
    float time;
    int frame;  // 0.1 s frames
  };
  // A callback fires on the first frame whose end reaches its time. 0.35 lies between frames 3
  // (0.3) and 4 (0.4), so it fires on 4; times 0 and 0.1 share frame 1.
  const Case cases[] = {{0.0f, 1}, {0.1f, 1}, {0.35f, 4}, {0.5f, 5}, {0.95f, 10}};
  std::vector<int> firedAt(std::size(cases), 0);
  std::vector<int> counts(std::size(cases), 0);
  int frame = 0;
  Sequence seq = tween::NewSequence();
  for (std::size_t i = 0; i < std::size(cases); ++i)
    seq.InsertCallback(cases[i].time, [&, i] {
      firedAt[i] = frame;
      ++counts[i];
    });
  // The last callback is due on frame 10; the five extra frames would expose a second call.
  for (frame = 1; frame <= 15; ++frame) engine.Tick(0.1f);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].time);
    EXPECT_EQ(firedAt[i], cases[i].frame);
    EXPECT_EQ(counts[i], 1);
  }
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, CallbacksInOneLongFrameRunInTimeOrder) {
  std::vector<std::string> order;
  Sequence seq = tween::NewSequence();
  // Added as c, a, b on purpose: the order must come from the times and not from the order of the
  // calls. One tick of 0.3333 s passes all three and the end, so completion has to come last
  // within the same frame.
  seq.InsertCallback(0.3f, [&] { order.push_back("c"); })
      .InsertCallback(0.1f, [&] { order.push_back("a"); })
      .InsertCallback(0.2f, [&] { order.push_back("b"); })
      .OnComplete([&] { order.push_back("done"); });
  engine.Tick(0.3333f);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "done"}));
}

TEST_F(SequenceTest, IntervalThenCallbackIsATimer) {
  bool unlocked = false;
  tween::NewSequence().AppendInterval(0.5f).AppendCallback([&] { unlocked = true; });
  // 0.5 s at 60 frames per second is 30 frames. The callback takes no time, so it fires as soon as
  // the interval ends.
  EXPECT_EQ(FrameWhen(1.0f / 60.0f, 60, [&] { return unlocked; }), 30);
}

TEST_F(SequenceTest, IntervalThenScaleWaitsThenTweens) {
  GameObject& w = Make("NoThanks");
  w.transform().SetLocalScale(Vector3::zero());
  Sequence seq = tween::NewSequence();
  seq.AppendInterval(3.0f).Append(tween::Scale(w.transform(), Vector3::one(), 1.0f));
  EXPECT_FLOAT_EQ(seq.Duration(), 4.0f);
  // 29 frames reach 2.9 s, still inside the 3 s interval, so the scale must not have been touched.
  for (int k = 0; k < 29; ++k) engine.Tick(0.1f);
  EXPECT_EQ(w.transform().localScale(), Vector3::zero());
  engine.Tick(0.1f);  // 3 s: the scale starts
  EXPECT_NEAR(w.transform().localScale().x, 0.0f, 1e-6f);
  for (int k = 0; k < 5; ++k) engine.Tick(0.1f);
  // At 3.5 s the tween is half way. No ease was set, so the default OutQuad applies and gives
  // 0.75, not 0.5.
  EXPECT_NEAR(w.transform().localScale().x, EaseValue(Ease::OutQuad, 0.5f), 1e-4f);
  for (int k = 0; k < 5; ++k) engine.Tick(0.1f);
  EXPECT_EQ(w.transform().localScale(), Vector3::one());
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, NestedTweensReadTheirStartWhenReached) {
  GameObject& go = Make();
  Sequence seq = tween::NewSequence();
  // The callback moves x to 10 between the two moves. The second move must start from that 10, so
  // half way to 20 is 15; a start read when the tween was appended would be 0 and give 10.
  seq.Append(tween::MoveX(go.transform(), 2.0f, 0.2f).SetEase(Ease::Linear))
      .AppendCallback([&] { go.transform().SetPosition({10, 0, 0}); })
      .Append(tween::MoveX(go.transform(), 20.0f, 0.2f).SetEase(Ease::Linear));
  engine.Tick(0.1f);
  EXPECT_NEAR(go.transform().position().x, 1.0f, 1e-5f);
  engine.Tick(0.1f);
  EXPECT_EQ(go.transform().position().x, 10.0f);  // first done, callback moved it
  engine.Tick(0.1f);
  EXPECT_NEAR(go.transform().position().x, 15.0f, 1e-4f);
  engine.Tick(0.1f);
  EXPECT_EQ(go.transform().position().x, 20.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, JoinAndInsertRunTweensSideBySide) {
  GameObject& go = Make();
  int nestedDone = 0;
  Sequence seq = tween::NewSequence();
  // Join starts y together with the appended x move, at 0 s. Insert puts z at 0.2 s and its own
  // delay adds 0.1 s, so z runs from 0.3 to 0.5 s and sets the total length, beyond the 0.4 s of
  // x.
  seq.Append(tween::MoveX(go.transform(), 1.0f, 0.4f).SetEase(Ease::Linear).OnComplete([&] { ++nestedDone; }))
      .Join(tween::MoveY(go.transform(), 2.0f, 0.2f).SetEase(Ease::Linear))
      .Insert(0.2f, tween::MoveZ(go.transform(), 4.0f, 0.2f).SetEase(Ease::Linear).SetDelay(0.1f));
  EXPECT_NEAR(seq.Duration(), 0.5f, 1e-6f);
  engine.Tick(0.1f);
  EXPECT_NEAR(go.transform().position().x, 0.25f, 1e-5f);
  EXPECT_NEAR(go.transform().position().y, 1.0f, 1e-5f);
  EXPECT_EQ(go.transform().position().z, 0.0f);
  engine.Tick(0.1f);
  engine.Tick(0.1f);  // z starts at 0.3 s (0.2 + its delay)
  EXPECT_EQ(go.transform().position().z, 0.0f);
  engine.Tick(0.1f);
  // At 0.4 s z is half way through its 0.2 s, so 2 of 4. The x move ends on this same frame and
  // its own OnComplete runs although the sequence goes on.
  EXPECT_NEAR(go.transform().position().z, 2.0f, 1e-4f);
  EXPECT_EQ(nestedDone, 1);
  engine.Tick(0.1f);
  EXPECT_EQ(go.transform().position(), Vector3(1, 2, 4));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, KillWithoutCompletionStopsEverything) {
  GameObject& go = Make();
  int calls = 0;
  Tween nested = tween::MoveX(go.transform(), 10.0f, 1.0f);
  Sequence seq = tween::NewSequence();
  // One counter serves both the callback and the completion, so a final 0 rules out both. The
  // nested handle must go dead along with the sequence.
  seq.Append(nested).InsertCallback(0.5f, [&] { ++calls; }).OnComplete([&] { ++calls; });
  engine.Tick(0.2f);
  float x = go.transform().position().x;
  seq.Kill();
  EXPECT_FALSE(seq.IsActive());
  EXPECT_FALSE(nested.IsActive());
  for (int k = 0; k < 20; ++k) engine.Tick(0.1f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(go.transform().position().x, x);
}

TEST_F(SequenceTest, KillWithCompletionRunsTheRestInOrder) {
  GameObject& go = Make();
  std::vector<std::string> order;
  Sequence seq = tween::NewSequence();
  seq.Append(tween::MoveX(go.transform(), 10.0f, 1.0f).OnComplete([&] { order.push_back("move"); }))
      .InsertCallback(2.0f, [&] {
        order.push_back("late");
        seq.AppendCallback([&] { order.push_back("added"); });
      })
      .InsertCallback(0.5f, [&] { order.push_back("early"); })
      .OnComplete([&] { order.push_back("done"); });
  engine.Tick(0.1f);
  // Only 0.1 s has passed, so every step is still ahead. They run by time: early at 0.5 s, the end
  // of the move at 1 s, late at 2 s. The step that "late" appends during the kill still runs
  // before completion.
  seq.Kill(true);
  EXPECT_EQ(order, (std::vector<std::string>{"early", "move", "late", "added", "done"}));
  EXPECT_EQ(go.transform().position().x, 10.0f);
}

TEST_F(SequenceTest, ACallbackThatKeepsAddingCallbacksAdvancesOncePerFrame) {
  int calls = 0;
  Sequence seq = tween::NewSequence();
  // A std::function is used because the callback has to name itself. It is captured by reference,
  // so it must stay alive while the sequence can still call it.
  std::function<void()> again = [&] {
    ++calls;
    seq.AppendCallback(again);
  };
  seq.AppendCallback(again);
  for (int k = 1; k <= 10; ++k) {
    engine.Tick(0.1f);
    // The appended callback is due at once, since no time is added, yet it has to wait for the
    // next frame. Without that wait a single tick would never end.
    ASSERT_EQ(calls, k);
  }
  EXPECT_TRUE(seq.IsActive());
  seq.Kill(true);  // bounded even though every callback adds one more
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(Debug::Sink().Contains("kept adding steps"));
}

TEST_F(SequenceTest, ADestroyedTargetKillsTheWholeSequenceQuietly) {
  GameObject& go = Make("trigger");
  bool fired = false, done = false;
  Sequence seq = tween::NewSequence();
  // The move is over after the first tick, but the sequence still depends on its target:
  // destroying the object later must also stop the callback at 0.5 s.
  seq.Append(tween::Move(go.transform(), go.transform().position(), 0.0f))
      .InsertCallback(0.5f, [&] { fired = true; })
      .OnComplete([&] { done = true; });
  engine.Tick(0.1f);
  engine.scene().Destroy(&go);
  for (int k = 0; k < 10; ++k) engine.Tick(0.1f);
  EXPECT_FALSE(fired);
  EXPECT_FALSE(done);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, LinkedTargetlessSequenceDiesWithItsLink) {
  GameObject& owner = Make("emoticon");
  bool fired = false;
  // An interval and a callback have no target, so nothing but the link ties this sequence to the
  // object's life.
  tween::NewSequence().AppendInterval(0.5f).AppendCallback([&] { fired = true; }).SetLink(owner);
  engine.Tick(0.1f);
  engine.scene().Destroy(&owner);
  for (int k = 0; k < 10; ++k) engine.Tick(0.1f);
  EXPECT_FALSE(fired);
}

TEST_F(SequenceTest, RefusedAdditionsAreLoggedAndIgnored) {
  GameObject& go = Make();
  Tween running = tween::MoveX(go.transform(), 1.0f, 1.0f);
  engine.Tick(0.1f);
  Sequence seq = tween::NewSequence();
  // Four additions are refused, with one log line each: a tween that has already advanced a frame,
  // an empty handle, another sequence, and the sequence itself. None of them may lengthen the
  // timeline.
  seq.Append(running);
  seq.Append(Tween{});
  Sequence other = tween::NewSequence();
  seq.Append(other);
  seq.Append(seq);
  EXPECT_EQ(seq.Duration(), 0.0f);
  EXPECT_EQ(Debug::Sink().Count("tween not added"), 4u);
  EXPECT_TRUE(running.IsActive());  // still runs on its own
}

TEST_F(SequenceTest, SequenceDelayShiftsTheTimeline) {
  int frame = 0, firedAt = 0;
  // Callback times count from the end of the delay: 0.3 + 0.2 = 0.5 s, which is frame 5.
  tween::NewSequence().SetDelay(0.3f).InsertCallback(0.2f, [&] { firedAt = frame; });
  for (frame = 1; frame <= 10; ++frame) engine.Tick(0.1f);
  EXPECT_EQ(firedAt, 5);
}

TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstAdvance) {
  bool done = false;
  Sequence seq = tween::NewSequence();
  // Completion waits for a tick instead of running at creation, which leaves time to set
  // OnComplete after NewSequence returns.
  seq.OnComplete([&] { done = true; });
  engine.Tick(0.01f);
  EXPECT_TRUE(done);
  EXPECT_FALSE(seq.IsActive());
}

}  // namespace

/*
 * Plays requests for pictures against a runner's emoticon bubble in 0.1 s frames and checks when
 * the bubble is up and which sprite it holds. An accepted picture sets a lock on the player for
 * 0.5 s, during which further requests are dropped, and keeps the bubble up for 1.0 s. A request
 * after the lock replaces the picture and restarts that second. The guard's bubble has the same
 * display time but takes no lock, and the proximity check raises a picture by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/runners/runner_scene.h"

using Type = Emoticon::EmoticonType;

namespace {

class EmoticonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.SetRoute({{0, 0, 0}});
    r = s.MakeRunner(PlayerType::ROLE);
  }
  // Frames of 0.1 s; `at` maps a frame number to the picture asked for before that frame.
  struct Timeline {
    int frame;
    Type type;
  };
  // State read after a frame's tick, so entry i describes the time (i + 1) x 0.1 s.
  struct Seen {
    bool frameUp;
    std::string sprite;
  };
  // Requests go in before the tick of their frame, so a request in frame 6 is made at 0.6 s and
  // first seen in entry 6, at 0.7 s.
  std::vector<Seen> Run(const std::vector<Timeline>& calls, int frames) {
    std::vector<Seen> seen;
    for (int i = 0; i < frames; ++i) {
      for (const Timeline& c : calls)
        if (c.frame == i) r.emoticon->ShowEmoji(c.type);
      s.engine.Tick(0.1f);
      seen.push_back({r.frame->activeSelf(), r.emoji->sprite});
    }
    return seen;
  }

  RunnerScene s;
  RunnerScene::Runner r;
};

TEST_F(EmoticonTest, ASecondPictureWithinTheLockShowsNothing) {
  // The second request comes at 0.2 s, inside the lock. Had it been accepted, the sprite would
  // change to "fail" and the bubble would stay up until 1.2 s.
  const std::vector<Seen> seen = Run({{0, Type::Win}, {2, Type::Fail}}, 12);
  for (int i = 0; i < 12; ++i) {
    const float t = (i + 1) * 0.1f;  // time after the frame
    // The limit lies halfway between two frames, so rounding in the summed frame times cannot tip
    // the result.
    EXPECT_EQ(seen[i].frameUp, t < 0.95f) << "t=" << t << ": the first picture's 1.0 s";
    EXPECT_EQ(seen[i].sprite, "win") << "t=" << t;
  }
  EXPECT_FALSE(r.player->m_kShowEmoticon) << "the lock is off 0.5 s after the first picture";
}

TEST_F(EmoticonTest, APictureAfterTheLockReplacesTheFirst) {
  // The request at 0.6 s is just past the lock and moves the end of the display from 1.0 s to 1.6
  // s.
  const std::vector<Seen> seen = Run({{0, Type::Win}, {6, Type::Fail}}, 20);
  for (int i = 0; i < 20; ++i) {
    const float t = (i + 1) * 0.1f;
    EXPECT_EQ(seen[i].frameUp, t < 1.55f) << "t=" << t << ": up until 1.0 s after the second call";
    EXPECT_EQ(seen[i].sprite, t < 0.65f ? "win" : "fail") << "t=" << t;
  }
}

TEST_F(EmoticonTest, NullKeepsTheFrameUp) {
  // NULL cancels the pending hide without starting another, so the bubble is still up after 4 s
  // with the old sprite.
  const std::vector<Seen> seen = Run({{0, Type::Win}, {6, Type::NULL}}, 40);
  for (const Seen& x : seen) {
    EXPECT_TRUE(x.frameUp);
    EXPECT_EQ(x.sprite, "win");
  }
  EXPECT_FALSE(r.emoticon->HasDisplayTween());
}

TEST_F(EmoticonTest, EmptySpriteArrayShowsTheFrameOnly) {
  r.emoticon->WinGameSprite.clear();
  r.emoji->sprite = "before";
  const std::vector<Seen> seen = Run({{0, Type::Win}, {6, Type::Win}}, 20);
  EXPECT_TRUE(seen[0].frameUp);
  EXPECT_FALSE(seen[19].frameUp) << "timed as a picture";
  for (const Seen& x : seen) EXPECT_EQ(x.sprite, "before");
  // Both requests are past any lock and find no sprite, yet the message is logged once, not per
  // request.
  EXPECT_EQ(engine::Debug::Sink().Count("has no sprite"), 1u);
}

TEST_F(EmoticonTest, RandomPictureFromTheWholeArray) {
  r.emoticon->LookPoliceSprite = {"a", "b", "c"};
  std::vector<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    // No time passes in this loop, so the lock must be lifted by hand or only the first request
    // would count.
    r.player->m_kShowEmoticon = false;
    r.emoticon->ShowEmoji(Type::Nervous);
    seen.push_back(r.emoji->sprite);
  }
  for (const char* name : {"a", "b", "c"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
}

TEST_F(EmoticonTest, ProximityCheck) {
  struct Case {
    const char* name;
    GameStatueType phase;
    bool isPolice;
    float distance;
    RoleExcuteState state;
    bool shown;
  };
  // The range includes its limit: 8 units shows the picture and 9 does not. Each of the other rows
  // changes one condition of the first.
  const Case cases[] = {
      {"a guard within 8 units in play", GameStatueType::PLAY, false, 5, RoleExcuteState::IDLE, true},
      {"exactly 8 units", GameStatueType::PLAY, false, 8, RoleExcuteState::IDLE, true},
      {"a guard too far", GameStatueType::PLAY, false, 9, RoleExcuteState::IDLE, false},
      {"before the first touch", GameStatueType::START, false, 5, RoleExcuteState::IDLE, false},
      {"a guard's bubble", GameStatueType::PLAY, true, 5, RoleExcuteState::IDLE, false},
      {"a caught runner", GameStatueType::PLAY, false, 5, RoleExcuteState::CATCH, false},
  };
  engine::GameObject& guard = s.engine.scene().CreateGameObject("Police");
  for (const Case& c : cases) {
    r.frame->SetActive(false);
    // The sprite outlives its display, so a leftover "nervous" would make a later row look as if
    // it had been shown.
    r.emoji->sprite.clear();
    s.engine.Tick(1.0f);  // lets any lock and display run out
    guard.transform().SetPosition(r.emoticon->transform().position() + engine::Vector3(0, 0, c.distance));
    r.emoticon->NowPolice = guard;
    r.emoticon->IsPolice = c.isPolice;
    s.game->m_kGameStatue = c.phase;
    r.player->ResetAnimatorState(c.state);
    // The check need not fire in the first frame, so it gets 0.7 s to do so.
    for (int i = 0; i < 7; ++i) s.engine.Tick(0.1f);
    EXPECT_EQ(r.emoji->sprite == "nervous", c.shown) << c.name;
    // Removes the guard before the next row's one-second tick, which could otherwise raise a
    // picture and its lock early.
    r.emoticon->NowPolice = nullptr;
  }
}

TEST_F(EmoticonTest, GuardBubbleShowsItsFrameWithoutTheLock) {
  r.emoticon->ShowPoliceEmoticon();
  EXPECT_TRUE(r.frame->activeSelf());
  EXPECT_FALSE(r.player->m_kShowEmoticon);
  // Eleven frames reach 1.1 s, clear of the 1.0 s display time.
  for (int i = 0; i < 11; ++i) s.engine.Tick(0.1f);
  EXPECT_FALSE(r.frame->activeSelf());

  // A second request restarts the display; the first one's end no longer hides the frame.
  r.emoticon->ShowPoliceEmoticon();
  for (int i = 0; i < 6; ++i) s.engine.Tick(0.1f);
  r.emoticon->ShowPoliceEmoticon();
  for (int i = 0; i < 6; ++i) s.engine.Tick(0.1f);
  EXPECT_TRUE(r.frame->activeSelf()) << "1.2 s after the first request, 0.6 s after the second";
  for (int i = 0; i < 5; ++i) s.engine.Tick(0.1f);
  EXPECT_FALSE(r.frame->activeSelf());
  EXPECT_FALSE(r.player->m_kShowEmoticon);
}

}  // namespace

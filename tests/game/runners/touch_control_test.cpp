/*
 * Plays short scripts of finger input against a full engine tick and checks after every frame how
 * touch state, runner action, movement and game phase changed together. A frame first applies what
 * a trigger would do to the runner, then feeds the input, then ticks. Two further tests cover how
 * the hint is found and what happens when touch control has no runner. The first touch that counts
 * hides the hint and moves the game from START to PLAY, which is why the scripts follow both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/runners/runner_scene.h"

using engine::Vector2;
using engine::Vector3;
using TS = TouchControl::TouchState;

namespace {

enum class Ev { Down, Move, Up, Cancel };
// One finger event. The position is ignored for Cancel.
struct TouchInput {
  Ev kind;
  int finger;
  Vector2 pos;
};

const Vector2 kButton{540, 960};  // centre of the screen, where the test button sits
const Vector2 kField{200, 300};
const Vector2 kField2{260, 420};

// One scripted frame. The trigger and input are applied before the tick; the remaining fields are
// what must hold after it.
struct Frame {
  std::vector<TouchInput> input;
  std::function<void(Player&)> before;  // what a trigger does to the runner before this frame
  TS state;
  RoleExcuteState action;
  // The change within this frame only, not the distance from the start.
  float dx;  // movement of this frame along x (speed 4, frame 0.02 s)
  // Also stands for the hint, which must be visible exactly while the phase is START.
  GameStatueType phase;
};

// setup may be null. It runs after the runner is made and the hint is shown, so it can change the
// screens for the whole script.
struct Scenario {
  const char* name;
  std::function<void(RunnerScene&)> setup;
  std::vector<Frame> frames;
};

constexpr auto IDLE = RoleExcuteState::IDLE;
constexpr auto WALK = RoleExcuteState::WALK;
constexpr auto START = GameStatueType::START;
constexpr auto PLAY = GameStatueType::PLAY;
// Speed 4 x frame time 0.02 along (-1, 0, 0).
constexpr float kStep = -0.08f;

// A press on the field gives DOWN and a move of the first finger gives REAPTING; both walk the
// runner. Halting forgets the finger, so one still resting after the release does not walk until
// it moves. Such a finger can still start the race while the hint is up, unless it is over a
// widget.
std::vector<Scenario> Scenarios() {
  // Stands in for the triggers that take control away, such as the start of a jump; the release
  // below gives it back.
  auto halt = [](Player& p) { p.SetTouchControlState(true); };
  auto release = [](Player& p) { p.SetTouchControlState(false); };
  return {
      {"a finger landing on a button neither moves nor starts; moved onto the field it moves and starts",
       nullptr,
       {{{{Ev::Down, 0, kButton}}, nullptr, TS::NULL, IDLE, 0, START},
        {{}, nullptr, TS::NULL, IDLE, 0, START},
        {{{Ev::Move, 0, kField}}, nullptr, TS::REAPTING, WALK, kStep, PLAY},
        {{}, nullptr, TS::REAPTING, WALK, kStep, PLAY}}},
      {"a still finger keeps moving; lifting stops in the same frame",
       nullptr,
       {{{{Ev::Down, 0, kField}}, nullptr, TS::DOWN, WALK, kStep, PLAY},
        {{}, nullptr, TS::DOWN, WALK, kStep, PLAY},
        {{}, nullptr, TS::DOWN, WALK, kStep, PLAY},
        {{{Ev::Up, 0, kField}}, nullptr, TS::NULL, IDLE, 0, PLAY},
        {{}, nullptr, TS::NULL, IDLE, 0, PLAY}}},
      {"a finger already down when touch is freed with the hint up starts the race",
       nullptr,
       {{{{Ev::Down, 0, kField}}, halt, TS::NULL, IDLE, 0, START},  // the walk-in: touch halted
        {{{Ev::Move, 0, kField2}}, nullptr, TS::NULL, IDLE, 0, START},
        {{}, release, TS::NULL, IDLE, 0, PLAY},  // the start line frees touch; the finger rests
        {{{Ev::Move, 0, kField}}, nullptr, TS::REAPTING, WALK, kStep, PLAY}}},
      {"a finger held over a widget when touch is freed does not start the race",
       nullptr,
       {{{{Ev::Down, 0, kButton}}, halt, TS::NULL, IDLE, 0, START},
        {{}, release, TS::NULL, IDLE, 0, START}}},
      {"a cancelled touch stops like a lift",
       nullptr,
       {{{{Ev::Down, 0, kField}}, nullptr, TS::DOWN, WALK, kStep, PLAY},
        {{{Ev::Cancel, 0, {}}}, nullptr, TS::NULL, IDLE, 0, PLAY}}},
      {"only the first finger counts",
       nullptr,
       {{{{Ev::Down, 0, kField}}, nullptr, TS::DOWN, WALK, kStep, PLAY},
        {{{Ev::Down, 1, kField2}}, nullptr, TS::DOWN, WALK, kStep, PLAY},
        {{{Ev::Move, 1, kButton}}, nullptr, TS::DOWN, WALK, kStep, PLAY},
        {{{Ev::Up, 1, kButton}}, nullptr, TS::DOWN, WALK, kStep, PLAY},
        {{{Ev::Up, 0, kField}}, nullptr, TS::NULL, IDLE, 0, PLAY}}},
      {"the start screen pauses touch",
       [](RunnerScene& s) { s.ui->startUI->SetActive(true); },
       {{{{Ev::Down, 0, kField}}, nullptr, TS::NULL, IDLE, 0, START},
        {{{Ev::Move, 0, kField2}}, nullptr, TS::NULL, IDLE, 0, START}}},
      {"the debug panel pauses touch",
       [](RunnerScene& s) { s.ui->DEBUGUI->SetActive(true); },
       {{{{Ev::Down, 0, kField}}, nullptr, TS::NULL, IDLE, 0, START},
        {{{Ev::Move, 0, kField2}}, nullptr, TS::NULL, IDLE, 0, START}}},
      {"a finger held through a jump does not move after the landing until it moves",
       nullptr,
       {{{{Ev::Down, 0, kField}}, nullptr, TS::DOWN, WALK, kStep, PLAY},
        {{}, halt, TS::NULL, IDLE, 0, PLAY},     // the corner that starts the jump
        {{}, nullptr, TS::NULL, IDLE, 0, PLAY},
        {{}, release, TS::NULL, IDLE, 0, PLAY},  // the landing
        {{}, nullptr, TS::NULL, IDLE, 0, PLAY},
        {{{Ev::Move, 0, kField2}}, nullptr, TS::REAPTING, WALK, kStep, PLAY}}},
      {"during a run-to-stop animation a touched runner walks in place",
       [](RunnerScene&) {},
       {{{{Ev::Down, 0, kField}}, [](Player& p) {
          p.m_kPlayerAnmator->Play("Run To Stop");
          // The touch is still accepted, so the state is DOWN and WALK and the race starts, but
          // the step is skipped and dx is 0. Clearing the flag in the next frame brings the
          // movement back.
          p.SetBMoveToStopState(true);
        }, TS::DOWN, WALK, 0, PLAY},
        {{}, [](Player& p) { p.SetBMoveToStopState(false); }, TS::DOWN, WALK, kStep, PLAY}}},
  };
}

// Input is stored globally and only acted on in the next tick, so several events can be fed into
// one frame.
void Feed(const TouchInput& in) {
  switch (in.kind) {
    case Ev::Down: engine::Input::FeedTouchDown(in.finger, in.pos); break;
    case Ev::Move: engine::Input::FeedTouchMove(in.finger, in.pos); break;
    case Ev::Up: engine::Input::FeedTouchUp(in.finger, in.pos); break;
    case Ev::Cancel: engine::Input::FeedTouchCancel(in.finger); break;
  }
}

// A screen with one button in the middle and an event system.
void AddButton(RunnerScene& s) {
  // The button is given no position, so it relies on the default layout to sit at kButton. Canvas,
  // Image and event system are all added so that a finger can be found to be over a widget.
  engine::Scene& scene = s.engine.scene();
  engine::GameObject& canvas = scene.CreateGameObject("Canvas");
  canvas.AddComponent<engine::RectTransform>();
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& button = scene.CreateGameObject("Button", &canvas.transform());
  button.AddComponent<engine::RectTransform>();
  button.AddComponent<engine::Image>();
  scene.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
}

TEST(TouchControlTest, TouchRules) {
  for (const Scenario& sc : Scenarios()) {
    SCOPED_TRACE(sc.name);
    // A new scene for each script, since the race can start only once and the hint is gone after
    // it.
    RunnerScene s;
    AddButton(s);
    // The second point is 50 away and a script walks only a few steps of 0.08, so no corner or
    // jump gets in the way.
    s.SetRoute({{0, 0, 0}, {-50, 0, 0}});
    RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
    Player& p = *r.player;
    s.hint->SetActive(true);  // shown by the start trigger
    if (sc.setup) sc.setup(s);
    int n = 0;
    for (const Frame& f : sc.frames) {
      ++n;
      // Runs before the input, so a halt or release already applies to this frame's touch.
      if (f.before) f.before(p);
      for (const TouchInput& in : f.input) Feed(in);
      // Taken after the trigger, so dx measures only what the tick did.
      const float x = p.transform().position().x;
      s.engine.Tick(0.02f);
      EXPECT_EQ(r.touch->m_kTouchState, f.state) << "frame " << n;
      EXPECT_EQ(p.KNowRoleExcuteState(), f.action) << "frame " << n;
      EXPECT_NEAR(p.transform().position().x - x, f.dx, 1e-5f) << "frame " << n;
      EXPECT_EQ(s.game->m_kGameStatue, f.phase) << "frame " << n;
      EXPECT_EQ(s.hint->activeSelf(), f.phase == START) << "frame " << n << ": the hint goes with the first touch";
    }
  }
}

// The hint is looked up again when a touch is handled, not remembered from the start. Replacing
// the panel's children therefore has to work in the middle of a game.
TEST(TouchControlTest, TheHintIsWhicheverChildLeadsGameUINow) {
  RunnerScene s;
  s.SetRoute({{0, 0, 0}, {-50, 0, 0}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
  engine::Input::FeedTouchDown(0, kField);
  s.engine.Tick(0.02f);
  // The finger is on the free field, so only the inactive hint can be holding the race back.
  ASSERT_EQ(s.game->m_kGameStatue, START) << "the hint is down: the race waits";

  // The loop detaches child 0 until none is left, because the next child moves up to index 0 each
  // time.
  engine::Transform& panel = s.ui->GameUI->transform();
  while (panel.childCount() > 0) panel.GetChild(0)->SetParent(nullptr);
  engine::Ref<engine::GameObject> fresh = engine::GameObject::Create("Hint", &panel);
  // The finger is already down, so a move is enough to count as a touch now that a visible hint
  // leads the panel.
  engine::Input::FeedTouchMove(0, kField2);
  s.engine.Tick(0.02f);
  EXPECT_EQ(s.game->m_kGameStatue, PLAY);
  EXPECT_FALSE(fresh->activeSelf());
  EXPECT_FALSE(s.hint->activeSelf());
}

// A touch that would normally start the race and walk the runner must do neither when the link to
// the runner is gone, and the tick must not fail on the null reference.
TEST(TouchControlTest, WithoutItsRunnerNothingHappens) {
  RunnerScene s;
  s.SetRoute({{0, 0, 0}});
  RunnerScene::Runner r = s.MakeRunner(PlayerType::ROLE);
  // Shown so that the missing runner is the only reason for the race not to start.
  s.hint->SetActive(true);
  r.touch->m_kPlayer = nullptr;
  engine::Input::FeedTouchDown(0, kField);
  s.engine.Tick(0.02f);
  EXPECT_EQ(r.touch->m_kTouchState, TS::NULL);
  EXPECT_EQ(s.game->m_kGameStatue, START);
  EXPECT_EQ(r.player->transform().position(), Vector3::zero());
}

}  // namespace

/*
 * Pins down when a guard's overridable slots are called and what waking up sets on it. Both tests
 * build a guard between BeginBuild and EndBuild, then switch its object off and on, so that it
 * wakes with its fields and children in place. The first compares a log of slot names over two
 * frames; the second checks which animator was found and the state the guard starts in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "tests/game/guards/guard_scene.h"

namespace {

// Logs every slot it is called in.
class RecordingGuard : public AIBase {
 public:
  std::vector<std::string>* log = nullptr;
  void OnAwake() override {
    AIBase::OnAwake();
    Add("OnAwake");
  }
  void OnUpdate() override {
    // Logged ahead of the base call, so whatever the base runs in turn lands after it in the log.
    Add("OnUpdate");
    AIBase::OnUpdate();
  }
  void OnAIStateUpdate() override { Add("OnAIStateUpdate"); }
  void OnRandomUpdate() override { Add("OnRandomUpdate"); }
  void OnAnimatorUpdate() override { Add("OnAnimatorUpdate"); }

 private:
  void Add(const char* s) {
    if (log) log->push_back(s);
  }
};

TEST(AIBaseTest, SlotsRunInTheirFixedOrder) {
  GuardScene g;
  std::vector<std::string> log;
  engine::Scene& sc = g.scene();
  sc.BeginBuild();
  engine::GameObject& go = sc.CreateGameObject("Guard");
  RecordingGuard& guard = go.AddComponent<RecordingGuard>();
  guard.log = &log;
  sc.EndBuild();
  go.SetActive(false);
  go.SetActive(true);
  g.Frames(2);
  const std::vector<std::string> frame = {"OnRandomUpdate", "OnAnimatorUpdate", "OnUpdate", "OnAIStateUpdate"};
  std::vector<std::string> expected = {"OnAwake"};
  // One OnAwake plus two rounds of four slots makes nine entries, so a second wake-up or a skipped
  // slot breaks the match.
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(log, expected);
  EXPECT_EQ(guard.m_kNowRoleExcuteState, RoleExcuteState::IDLE);

  // An inactive guard gets no calls at all.
  log.clear();
  go.SetActive(false);
  g.Frames(2);
  EXPECT_TRUE(log.empty());
}

TEST(AIBaseTest, FindsTheFirstAnimatorBelowItOrNone) {
  GuardScene g;
  engine::GameObject& bare = g.scene().CreateGameObject("Bare");
  AIBase& none = bare.AddComponent<AIBase>();
  EXPECT_FALSE(none.m_kAnimator);

  engine::Scene& sc = g.scene();
  sc.BeginBuild();
  engine::GameObject& go = sc.CreateGameObject("Guard");
  engine::GameObject& body = sc.CreateGameObject("Body", &go.transform());
  engine::Animator& a = body.AddComponent<engine::Animator>();
  AIBase& guard = go.AddComponent<AIBase>();
  // Set to something other than IDLE first, so that the IDLE found below shows waking resets it.
  guard.m_kNowRoleExcuteState = RoleExcuteState::WALK;
  sc.EndBuild();
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_EQ(guard.m_kAnimator, &a);
  EXPECT_EQ(guard.m_kNowRoleExcuteState, RoleExcuteState::IDLE);
}

}  // namespace

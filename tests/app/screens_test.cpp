// The screens' controls, clicked by name through the headless runner as a player would press them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/trace_run.h"

namespace {

using test_app::Find;
using test_app::Frame;
using test_app::TracedRun;

TracedRun RunPlan(const std::string& plan) { return test_app::RunTraced("--level 1 --touch " + plan); }

// The search restarts one character after each hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(ScreenControls, TheDebugPanelPausesPlayUntilItsCloseControl) {
  TracedRun r = RunPlan("start,wait:4,click:DebugButton,drag:2,click:CloseDebugButton,drag:2");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::size_t open = Find(r, 0, "screen.debug", true);
  // If open is npos this search looks at no line and returns npos as well, so both asserts can
  // wait until after it.
  const std::size_t close = Find(r, open, "screen.debug", false);
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  EXPECT_EQ(Frame(r, open), Frame(r, Find(r, 0, "touch", "click:DebugButton")));
  // While the panel is up the drag neither starts the race nor moves the runner.
  for (std::size_t i = open; i < close; ++i) {
    const std::string key = r.lines[i].value("key", "");
    EXPECT_NE(key, "phase") << r.lines[i].dump();
    EXPECT_NE(key, "progress.main") << r.lines[i].dump();
    EXPECT_NE(key, "runner.main.state") << r.lines[i].dump();
  }
  // The frame after closing, the next drag starts the race and the runner runs.
  const std::size_t play = Find(r, close, "phase", "PLAY");
  ASSERT_NE(play, std::string::npos);
  EXPECT_EQ(Frame(r, play), Frame(r, close) + 1);
  EXPECT_NE(Find(r, play, "progress.main"), std::string::npos);
}

TEST(ScreenControls, EverySettingsAndDebugControlTakesAClick) {
  const std::vector<std::string> controls = {
      "SetButton",           "BgmButton",          "ShockButton",        "SetButton",      "DebugButton",
      "ChangeRoleModeButton", "ChangeCameraButton", "MatchRoleAndAIButton", "JobPoliceButton", "RedEffectButton",
      "CloseAIButton",       "CloseDebugButton"};
  std::string plan;
  // Clicks are 0.2 s apart because a control can refuse one that comes too soon, as the last test
  // shows for SetButton.
  for (const std::string& c : controls) plan += (plan.empty() ? "" : ",wait:0.2,") + ("click:" + c);
  TracedRun r = RunPlan(plan);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A click that finds no widget still leaves the exit code at 0 and is reported in the log, so
  // the log has to be checked as well.
  EXPECT_EQ(Count(r.err, "no clickable widget"), 0u) << r.err;
  EXPECT_EQ(Count(r.err, "MissingReference"), 0u) << r.err;
  const std::size_t removed = Find(r, 0, "touch", "click:CloseAIButton");
  ASSERT_NE(removed, std::string::npos);
  // Searching from the click's own line ignores any earlier report; each of the six runners must
  // be reported inactive from there on.
  for (int k = 1; k <= 6; ++k)
    EXPECT_NE(Find(r, removed, "runner.ai" + std::to_string(k) + ".active", false), std::string::npos) << k;
  EXPECT_NE(Find(r, removed, "screen.debug", false), std::string::npos);
}

TEST(ScreenControls, TheSettingsButtonRefusesAClickWhileThePanelScales) {
  // The second click follows with no wait and is the one refused; the third comes after 0.2 s and
  // lands. Two warnings would mean the button was still locked by then, none that it took the
  // early click.
  TracedRun r = RunPlan("click:SetButton,click:SetButton,wait:0.2,click:SetButton");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Count(r.err, "no clickable widget named 'SetButton'"), 1u) << r.err;
}

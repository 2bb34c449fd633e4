// Plays Level1 headless through the real binary and reads its trace, as a player would watch it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/run_lockdown.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Play {
  int exitCode = -1;
  std::vector<json> lines;  // trace lines, then the summary
};

Play RunPlay(const std::string& plan) {
  fs::path d = test_app::FreshDir("play");
  test_app::RunResult r =
      test_app::RunLockdown("--headless --level 1 --trace --data-dir " + d.string() + " --touch " + plan);
  Play p;
  p.exitCode = r.exitCode;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, false);
    if (!j.is_discarded()) p.lines.push_back(j);
  }
  fs::remove_all(d);
  return p;
}

// Index of the first trace line at or after `from` with this key (and value, when given).
std::size_t Find(const Play& p, std::size_t from, const std::string& key, const json& value = json()) {
  for (std::size_t i = from; i < p.lines.size(); ++i) {
    const json& l = p.lines[i];
    if (l.value("key", "") == key && (value.is_null() || l["value"] == value)) return i;
  }
  return std::string::npos;
}

double T(const Play& p, std::size_t i) { return p.lines[i]["t"].get<double>(); }
long Frame(const Play& p, std::size_t i) { return p.lines[i]["frame"].get<long>(); }

}  // namespace

TEST(PlayLevel1, DragRunsEveryLegKindAndReleaseStopsAtOnce) {
  Play p = RunPlay("start,wait:4,drag:40");
  ASSERT_EQ(p.exitCode, 0);
  ASSERT_FALSE(p.lines.empty());

  std::size_t start = Find(p, 0, "touch", "start");
  ASSERT_NE(start, std::string::npos);
  // The start wall is blown 0.2 s after the start control, and the runner walks in then.
  std::size_t smoke = Find(p, start, "wall.start.smoke");
  while (smoke != std::string::npos && p.lines[smoke]["value"].get<int>() == 0) smoke = Find(p, smoke + 1, "wall.start.smoke");
  ASSERT_NE(smoke, std::string::npos);
  EXPECT_NEAR(T(p, smoke) - T(p, start), 0.2, 1.5 / 60.0);
  std::size_t walkIn = Find(p, start, "runner.main.state", "WALK_START_POS");
  ASSERT_NE(walkIn, std::string::npos);
  EXPECT_EQ(Frame(p, walkIn), Frame(p, smoke));

  // At the start line: standing, camera following, touch hint up.
  std::size_t idle = Find(p, walkIn, "runner.main.state", "IDLE");
  ASSERT_NE(idle, std::string::npos);
  std::size_t playing = Find(p, walkIn, "camera", "Playing");
  std::size_t hint = Find(p, walkIn, "screen.touchHint", true);
  ASSERT_NE(playing, std::string::npos);
  ASSERT_NE(hint, std::string::npos);
  EXPECT_EQ(Frame(p, playing), Frame(p, idle));
  EXPECT_EQ(Frame(p, hint), Frame(p, idle));

  // The first touch starts the race.
  std::size_t drag = Find(p, idle, "touch", "drag:40");
  ASSERT_NE(drag, std::string::npos);
  std::size_t play = Find(p, drag, "phase", "PLAY");
  ASSERT_NE(play, std::string::npos);
  EXPECT_EQ(Frame(p, play), Frame(p, drag));
  EXPECT_NE(Find(p, play, "screen.touchHint", false), std::string::npos);

  // Every leg kind passes, in the route's order, while progress rises.
  std::size_t up = Find(p, play, "runner.main.leg", "Up");
  std::size_t down = Find(p, up, "runner.main.leg", "Down");
  std::size_t jumpUp = Find(p, down, "runner.main.leg", "JUMPUP");
  std::size_t jumpDown = Find(p, jumpUp, "runner.main.leg", "JUMPDOWN");
  ASSERT_NE(up, std::string::npos);
  ASSERT_NE(down, std::string::npos);
  ASSERT_NE(jumpUp, std::string::npos);
  ASSERT_NE(jumpDown, std::string::npos);
  double last = -1;
  int rises = 0;
  for (std::size_t i = play; i < p.lines.size(); ++i)
    if (p.lines[i].value("key", "") == "progress.main") {
      double v = p.lines[i]["value"].get<double>();
      EXPECT_GE(v, last);
      if (v > last) ++rises;
      last = v;
    }
  EXPECT_GT(rises, 10);
  EXPECT_LE(last, 1.0);

  // Lifting the finger stops the runner in that same frame: the last state line is IDLE at the
  // plan's last frame.
  const json& summary = p.lines.back();
  long lastFrame = summary["frames"].get<long>();
  std::size_t lastState = std::string::npos;
  for (std::size_t i = 0; i < p.lines.size(); ++i)
    if (p.lines[i].value("key", "") == "runner.main.state") lastState = i;
  ASSERT_NE(lastState, std::string::npos);
  EXPECT_EQ(p.lines[lastState]["value"], "IDLE");
  EXPECT_EQ(Frame(p, lastState), lastFrame);
  ASSERT_TRUE(summary.contains("runners"));
  EXPECT_EQ(summary["runners"].size(), 7u);  // six AI runners and the main runner
}

TEST(PlayLevel1, AHeldStillFingerStopsAfterTheFirstLanding) {
  Play p = RunPlay("start,wait:4,hold:40");
  ASSERT_EQ(p.exitCode, 0);
  std::size_t jump = Find(p, 0, "runner.main.state", "JUMP");
  ASSERT_NE(jump, std::string::npos);
  std::size_t landed = Find(p, jump, "runner.main.state", "IDLE");
  ASSERT_NE(landed, std::string::npos);
  // After the landing the runner never walks again while the finger rests.
  EXPECT_EQ(Find(p, landed, "runner.main.state", "WALK"), std::string::npos);
  EXPECT_EQ(Find(p, landed, "runner.main.leg", "JUMPDOWN"), std::string::npos);
}

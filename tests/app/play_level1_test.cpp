// Plays Level1 headless through the real binary and reads its trace, as a player would watch it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/trace_run.h"

using nlohmann::json;

namespace {

using Play = test_app::TracedRun;
using test_app::Find;
using test_app::Frame;
using test_app::T;

Play RunPlay(const std::string& plan, const std::string& extra = "") {
  return test_app::RunTraced("--level 1 --touch " + plan + (extra.empty() ? "" : " " + extra));
}

}  // namespace

TEST(PlayLevel1, DragRunsEveryLegKindAndReleaseStopsAtOnce) {
  // Lifted just after the jump down, before the guards' tripwires.
  Play p = RunPlay("start,wait:4,drag:9.9");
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
  std::size_t drag = Find(p, idle, "touch", "drag:9.9");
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

// The kept plan (seed 5): the main runner runs past the searchlight while its spot is away, into
// the hide spot behind the cover, waits there hidden while rivals pass it, then runs past the
// guards to the finish. It must keep winning Level1 with rivals finishing ahead of it.
TEST(PlayLevel1, AKeptPlanWinsWithRivalsBoardingFirst) {
  Play p = RunPlay("start,wait:4,drag:11.3,wait:18,drag:15", "--seed 5 --seconds 120 --until win");
  ASSERT_EQ(p.exitCode, 0);
  ASSERT_FALSE(p.lines.empty());
  const json& summary = p.lines.back();
  EXPECT_EQ(summary.value("ended_by", ""), "win");
  std::map<std::string, std::string> names;  // runner key -> display name
  for (const json& r : summary["runners"]) names[r["runner"].get<std::string>()] = r["name"].get<std::string>();
  ASSERT_EQ(names.size(), 7u);

  // Line-up: each AI runner stops walking to the line-up point in its place, 1.9 units apart.
  std::vector<double> stops;
  for (int k = 1; k <= 6; ++k) {
    const std::string key = "runner.ai" + std::to_string(k) + ".";
    std::size_t walk = Find(p, 0, key + "think", "WALK_START_POS");
    ASSERT_NE(walk, std::string::npos) << k;
    std::size_t stop = Find(p, walk, key + "think", "IDLE");
    ASSERT_NE(stop, std::string::npos) << k;
    std::size_t at = Find(p, stop, key + "at");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(Frame(p, at), Frame(p, stop));
    stops.push_back(p.lines[at]["value"][0].get<double>());
  }
  for (std::size_t i = 1; i < stops.size(); ++i) EXPECT_NEAR(stops[i] - stops[i - 1], 1.9, 0.25) << i;

  // Racing: in play every rival decides to run or to walk on.
  std::size_t play = Find(p, 0, "phase", "PLAY");
  ASSERT_NE(play, std::string::npos);
  for (int k = 1; k <= 6; ++k) {
    const std::string key = "runner.ai" + std::to_string(k) + ".think";
    EXPECT_TRUE(Find(p, play, key, "RUN") != std::string::npos || Find(p, play, key, "WALK_POS") != std::string::npos)
        << k;
  }

  // Finishers in arrival order, the main runner last; they board in that order.
  std::size_t end = Find(p, play, "phase", "END");
  ASSERT_NE(end, std::string::npos);
  // The list only grows: its last line is the whole list.
  std::size_t listed = std::string::npos;
  for (std::size_t i = Find(p, 0, "finishers"); i != std::string::npos; i = Find(p, i + 1, "finishers")) listed = i;
  ASSERT_NE(listed, std::string::npos);
  const std::vector<std::string> finishers = p.lines[listed]["value"].get<std::vector<std::string>>();
  ASSERT_GE(finishers.size(), 2u) << "a rival finishes ahead of the main runner";
  EXPECT_EQ(finishers.back(), "main");
  std::vector<std::string> boarded;
  long lastLanding = -1;
  for (std::size_t i = end; i < p.lines.size(); ++i) {
    const std::string key = p.lines[i].value("key", "");
    if (key.size() > 7 && key.rfind("runner.", 0) == 0 && key.substr(key.size() - 7) == ".active" &&
        p.lines[i]["value"] == false) {
      boarded.push_back(key.substr(7, key.size() - 14));
      lastLanding = Frame(p, i);
    }
  }
  EXPECT_EQ(boarded, finishers);
  std::size_t boarding = std::string::npos;
  for (std::size_t i = Find(p, end, "boarding"); i != std::string::npos; i = Find(p, i + 1, "boarding")) boarding = i;
  ASSERT_NE(boarding, std::string::npos);
  EXPECT_EQ(p.lines[boarding]["value"].get<std::size_t>(), finishers.size() + 1);

  // The car drives off 0.5 s after the last landing, and the win panel opens.
  std::size_t drive = Find(p, end, "car.state", "Drive");
  ASSERT_NE(drive, std::string::npos);
  EXPECT_NEAR((Frame(p, drive) - lastLanding) / 60.0, 0.5, 1.5 / 60.0);
  std::size_t win = Find(p, end, "screen.win", true);
  ASSERT_NE(win, std::string::npos);
  EXPECT_EQ(Frame(p, win), Frame(p, drive));

  // Ranking: last arrival first, so the main runner on row 1, highlighted, with the badge.
  std::size_t rows = Find(p, win, "win.rows");
  ASSERT_NE(rows, std::string::npos);
  const json& r = p.lines[rows]["value"];
  ASSERT_EQ(r.size(), 4u);
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (i < finishers.size())
      EXPECT_EQ(r[i]["name"], names[finishers[finishers.size() - 1 - i]]) << i;
    else
      EXPECT_FALSE(r[i]["name"].get<std::string>().empty()) << "a filler name";
    EXPECT_EQ(r[i]["highlight"], i == 0) << i;
    EXPECT_EQ(r[i]["badge"], i == 0) << i;
  }
  EXPECT_EQ(p.lines[Find(p, win, "win.reward")]["value"], "200");
  EXPECT_EQ(p.lines[Find(p, win, "win.double")]["value"], "400");
}

namespace {

// The frame of each trace line with this key, in order, with its value.
std::vector<std::pair<double, json>> Series(const Play& p, const std::string& key) {
  std::vector<std::pair<double, json>> out;
  for (const json& l : p.lines)
    if (l.value("key", "") == key) out.emplace_back(l["t"].get<double>(), l["value"]);
  return out;
}

bool Ever(const Play& p, const std::string& key, const json& value) { return Find(p, 0, key, value) != std::string::npos; }

}  // namespace

TEST(PlayLevel1, HoldingOnIsCaughtArrestedAndLost) {
  Play p = RunPlay("start,wait:4,drag:60");
  ASSERT_EQ(p.exitCode, 0);
  std::size_t caught = Find(p, 0, "runner.main.caught", true);
  ASSERT_NE(caught, std::string::npos);
  // A police guard saw the main runner in that same frame.
  std::size_t seen = Find(p, 0, "guard.0.catch", "main");
  ASSERT_NE(seen, std::string::npos);
  EXPECT_EQ(Frame(p, seen), Frame(p, caught));

  // The arrest steps, in order, each once.
  std::vector<std::pair<double, json>> steps = Series(p, "arrest.0.step");
  std::vector<json> names;
  for (const auto& s : steps) names.push_back(s.second);
  EXPECT_EQ(names, (std::vector<json>{"Start", "Run", "Attack", "Disappear", "end", "NULL"}));
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_NEAR(steps[1].first - steps[0].first, 0.2, 1.5 / 60.0) << "the turn";
  EXPECT_NEAR(steps[4].first - steps[3].first, 1.0, 1.5 / 60.0) << "the countdown after the blow";
  EXPECT_EQ(p.lines[Find(p, 0, "arrest.0.runner")]["value"], "main");

  // The loss comes one second after the knock-out (the step that leaves Disappear).
  std::size_t lost = Find(p, caught, "screen.lost", true);
  ASSERT_NE(lost, std::string::npos);
  EXPECT_NEAR(T(p, lost) - steps[4].first, 1.0, 1.5 / 60.0);
  // The guard of a caught main runner comes back and stays at rest.
  std::size_t back = Find(p, caught, "guard.0.active", true);
  ASSERT_NE(back, std::string::npos);
  EXPECT_NEAR(T(p, back), steps[4].first, 1.5 / 60.0);
  EXPECT_EQ(p.lines[Find(p, caught, "guard.0.state", "NULL")]["t"], p.lines[back]["t"]);
}

TEST(PlayLevel1, StoppingInTheHideSpotWhileTheGuardLooksIsNotCaught) {
  // Lifted inside the spot behind the cover, just as guard 0 comes to sweep the route.
  Play hidden = RunPlay("start,wait:4,drag:11.3,wait:6");
  ASSERT_EQ(hidden.exitCode, 0);
  std::size_t in = Find(hidden, 0, "runner.main.hidden", true);
  ASSERT_NE(in, std::string::npos);
  EXPECT_EQ(hidden.lines[Find(hidden, 0, "runner.main.hideIndex", 1)]["value"], 1);
  EXPECT_NE(Find(hidden, in, "guard.0.state", "SPECIAL_CHECK"), std::string::npos) << "the guard looks around";
  EXPECT_EQ(Find(hidden, in, "runner.main.hidden", false), std::string::npos) << "it stays in the spot";
  EXPECT_FALSE(Ever(hidden, "runner.main.caught", true));
  EXPECT_FALSE(Ever(hidden, "screen.lost", true));

  // Lifted a little earlier, short of the spot: the same sweep catches it.
  Play open = RunPlay("start,wait:4,drag:10.87,wait:6");
  EXPECT_FALSE(Ever(open, "runner.main.hidden", true));
  EXPECT_TRUE(Ever(open, "runner.main.caught", true));
}

TEST(PlayLevel1, ATouchDuringTheRunToStopMovesTheRunnerOn) {
  // Lift and touch again within the run-to-stop clip: the second drag must move the runner.
  Play p = RunPlay("start,wait:4,drag:1,wait:0.1,drag:5");
  ASSERT_EQ(p.exitCode, 0);
  std::size_t second = Find(p, 0, "touch", "drag:5");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(Find(p, second, "runner.main.leg", "Up"), std::string::npos) << "it reaches the wall and climbs";
  const json& main = p.lines.back()["runners"].back();
  ASSERT_EQ(main["runner"], "main");
  EXPECT_LT(main["position"][0].get<double>(), -15.0);
}

TEST(PlayLevel1, AFingerAlreadyDownAtTheStartLineStartsTheRace) {
  Play p = RunPlay("start,drag:8");
  ASSERT_EQ(p.exitCode, 0);
  std::size_t play = Find(p, 0, "phase", "PLAY");
  ASSERT_NE(play, std::string::npos);
  // The hint goes in the frame the start line shows it, and the progress bar moves.
  EXPECT_EQ(Series(p, "screen.touchHint").back().second, false);
  EXPECT_NE(Find(p, play, "progress.main"), std::string::npos);
}

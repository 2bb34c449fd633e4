// A misbehaving ad SDK (loads that all fail, answers that come late, twice, or for a placement
// never requested) around a won Level1: the game plays on, the reward is paid at most once, and
// the trace shows each fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/trace_run.h"

using nlohmann::json;
using test_app::TracedRun;

namespace {

// Wins Level1 with seed 5 (the win panel opens at 48.8 s; ads loaded without faults at 1 s).
constexpr const char* kWin = "start,wait:4,drag:11.3,wait:18,drag:13.5,wait:4";
// Then the next level starts and is played: the game carries on.
constexpr const char* kPlayOn = "start,wait:4,drag:2";

std::vector<json> Values(const TracedRun& r, const std::string& key) {
  std::vector<json> out;
  for (const json& l : r.lines)
    if (l.value("key", "") == key) out.push_back(l["value"]);
  return out;
}

struct AdLine {
  std::string format, event, fault;
  int code;
};

std::vector<AdLine> AdLines(const TracedRun& r) {
  std::vector<AdLine> out;
  for (const json& v : Values(r, "ad"))
    out.push_back({v["format"], v["event"], v.value("fault", ""), v.value("code", 0)});
  return out;
}

std::size_t Count(const std::vector<AdLine>& lines, const std::string& event, const std::string& fault) {
  std::size_t n = 0;
  for (const AdLine& l : lines) n += l.format == "rewarded_video" && l.event == event && l.fault == fault;
  return n;
}

struct Case {
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* faults;
  const char* steps;   // after the win
  int money;           // stored once, after the reward taken
  const char* traced;  // a rewarded-video event the trace shows with the fault
};

class AdFaults : public ::testing::TestWithParam<Case> {};

TEST_P(AdFaults, TheGamePlaysOnAndPaysAtMostOncePerVideo) {
  const Case& c = GetParam();
  const std::string faults = c.faults;
  TracedRun r = test_app::RunTraced("--level 1 --seed 5 --ad-faults " + faults + " --touch " + kWin + "," + c.steps +
                                    "," + kPlayOn);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Values(r, "prefs.NowMoney"), std::vector<json>{c.money}) << "paid once, never again";
  EXPECT_EQ(Values(r, "prefs.NowLevel"), (std::vector<json>{1, 2}));
  const std::vector<json> phases = Values(r, "phase");
  ASSERT_FALSE(phases.empty());
  EXPECT_EQ(phases.back(), "PLAY") << "the next level is being played";

  const std::vector<AdLine> ads = AdLines(r);
  const std::string first = faults.substr(0, faults.find(','));
  std::size_t marked = 0;
  for (const AdLine& l : ads) marked += l.event == c.traced && l.fault.find(first) != std::string::npos;
  EXPECT_GE(marked, 1u) << "the trace shows the fault";
  if (faults == "fail_loads") {
    for (const AdLine& l : ads) {
      EXPECT_EQ(l.event, "load_failed");
      EXPECT_EQ(l.code, 510);
    }
  }
  if (faults == "twice") {
    EXPECT_EQ(Count(ads, "reward", ""), 1u);
    EXPECT_EQ(Count(ads, "reward", "twice"), 1u);
  }
  if (faults == "unrequested") {
    EXPECT_EQ(Count(ads, "reward", "unrequested"), 1u);
    EXPECT_NE(r.err.find("a reward for a placement that was never requested; nothing is paid"), std::string::npos);
  }
  if (faults == "late" && c.money == 200) {
    // The reward did arrive, after the level had been rebuilt, and paid nothing.
    EXPECT_EQ(Count(ads, "reward", "late"), 1u);
  }
  EXPECT_EQ(r.err.find("MissingReference"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AdFaults,
    ::testing::Values(
        // No video ever loads: the double control shows nothing, the single reward still pays.
        Case{"EveryLoadFails", "fail_loads", "click:DoubleButton,wait:3,click:SingleButton,wait:5", 200, "load_failed"},
        // The video's reward comes long after the player gave up and took the single reward: the
        // next level is not paid again.
        Case{"LatePastTheNextLevel", "late", "click:DoubleButton,wait:3,click:SingleButton,wait:60", 200, "reward"},
        Case{"LateButWaitedFor", "late", "click:DoubleButton,wait:40", 400, "reward"},
        Case{"Twice", "twice", "click:DoubleButton,wait:8", 400, "reward"},
        Case{"ForAPlacementNeverRequested", "unrequested", "click:DoubleButton,wait:8", 400, "reward"},
        Case{"AllAtOnce", "fail_loads,late,twice,unrequested", "click:DoubleButton,wait:3,click:SingleButton,wait:60",
             200, "load_failed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

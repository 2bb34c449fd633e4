// After a won Level1 the player takes the single reward or watches a rewarded video for the
// doubled one, headless, through the real binary.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/trace_run.h"

using nlohmann::json;
using test_app::Find;
using test_app::Frame;
using test_app::TracedRun;

namespace {

// Wins Level1 with seed 5 (the win panel opens at 48.8 s) and leaves the panel up until 50.8 s.
constexpr const char* kWin = "start,wait:4,drag:11.3,wait:18,drag:13.5,wait:4";

TracedRun AfterWin(const std::string& steps, const std::string& until) {
  return test_app::RunTraced("--level 1 --seed 5 --seconds 120 --until " + until + " --touch " + kWin + "," + steps);
}

std::vector<json> Analytics(const TracedRun& r, const std::string& category) {
  std::vector<json> out;
  std::istringstream in(r.analytics);
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, false);
    if (j.is_object() && j["category"] == category) out.push_back(j);
  }
  return out;
}

// The value of the last trace line of `key` at or before `frame`; null when there is none.
json ValueAt(const TracedRun& r, const std::string& key, long frame) {
  json v;
  for (const json& l : r.lines)
    if (l.value("key", "") == key && l["frame"].get<long>() <= frame) v = l["value"];
  return v;
}

long EndFrame(const TracedRun& r) { return r.lines.back()["frames"].get<long>(); }

// Level 2, built after the reward, comes without a template fault, like everything before it.
void ExpectNoTemplateFault(const TracedRun& r) {
  std::istringstream log(r.err);
  for (std::string line; std::getline(log, line);) EXPECT_EQ(line.find("template fault"), std::string::npos) << line;
}

}  // namespace

TEST(Rewards, TheSingleRewardStoresMoneyAndTheNextLevel) {
  TracedRun r = AfterWin("click:SingleButton,wait:2", "nextlevel");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.lines.back().value("ended_by", ""), "nextlevel");
  const std::size_t win = Find(r, 0, "screen.win", true);
  const std::size_t click = Find(r, 0, "touch", "click:SingleButton");
  ASSERT_NE(win, std::string::npos);
  ASSERT_NE(click, std::string::npos);
  ASSERT_LT(win, click);
  const long f = Frame(r, click);
  EXPECT_EQ(EndFrame(r), f);
  EXPECT_EQ(ValueAt(r, "prefs.NowMoney", f), 200);
  EXPECT_EQ(ValueAt(r, "prefs.NowLevel", f), 2);
  EXPECT_EQ(ValueAt(r, "screen.win", f), false);
  EXPECT_EQ(ValueAt(r, "screen.start", f), true);
  EXPECT_EQ(ValueAt(r, "phase", f), "START") << "the next level is being built";

  const std::vector<json> progress = Analytics(r, "progression");
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0]["status"], "complete");
  EXPECT_EQ(progress[0]["level"], "Level1");
  EXPECT_TRUE(Analytics(r, "ad").empty()) << "no interstitial on the first level";
  ExpectNoTemplateFault(r);
}

TEST(Rewards, TheDoubleRewardPlaysTheAdAndPaysTheFrameAfterItsReward) {
  TracedRun ad = AfterWin("click:DoubleButton,wait:8", "ad");
  TracedRun reward = AfterWin("click:DoubleButton,wait:8", "reward");
  TracedRun next = AfterWin("click:DoubleButton,wait:8", "nextlevel");
  for (const TracedRun* r : {&ad, &reward, &next}) ASSERT_EQ(r->exitCode, 0) << r->err;
  EXPECT_EQ(ad.lines.back().value("ended_by", ""), "ad");
  EXPECT_EQ(reward.lines.back().value("ended_by", ""), "reward");
  EXPECT_EQ(next.lines.back().value("ended_by", ""), "nextlevel");

  const std::size_t click = Find(next, 0, "touch", "click:DoubleButton");
  ASSERT_NE(click, std::string::npos);
  const long clicked = Frame(next, click);
  // The ad starts at once and plays its 5 simulated seconds; the panel stays up meanwhile.
  EXPECT_LE(EndFrame(ad) - clicked, 2);
  EXPECT_NEAR((EndFrame(reward) - clicked) / 60.0, 5.0, 3 / 60.0);
  EXPECT_EQ(ValueAt(reward, "screen.win", EndFrame(reward)), true);
  EXPECT_TRUE(ValueAt(reward, "prefs.NowMoney", EndFrame(reward)).is_null()) << "nothing paid with the reward itself";

  // The frame after the reward: +400, level 2 stored, the level built again.
  const long paid = EndFrame(next);
  EXPECT_EQ(paid, EndFrame(reward) + 1);
  EXPECT_EQ(ValueAt(next, "prefs.NowMoney", paid), 400);
  EXPECT_EQ(ValueAt(next, "prefs.NowLevel", paid), 2);
  EXPECT_EQ(Find(next, 0, "prefs.NowMoney"), Find(next, 0, "prefs.NowMoney", 400));
  EXPECT_EQ(ValueAt(next, "screen.win", paid), false);
  EXPECT_EQ(ValueAt(next, "screen.start", paid), true);
  EXPECT_EQ(ValueAt(next, "phase", paid), "START");

  const std::vector<json> progress = Analytics(next, "progression");
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0]["level"], "Level1");
  std::vector<std::string> ads;
  for (const json& e : Analytics(next, "ad"))
    ads.push_back(e["action"].get<std::string>() + " " + e["ad_type"].get<std::string>() + " " +
                  e["placement"].get<std::string>());
  EXPECT_EQ(ads, (std::vector<std::string>{"show rewarded_video DoubleClick_Reward",
                                           "reward_received rewarded_video Reward_RewardReceived"}));
  for (const char* line : {"Developer show video....", "Developer onAdVideoStartEvent------->",
                           "Developer onReward------->", "Developer onAdVideoClosedEvent------->"})
    EXPECT_NE(next.err.find(line), std::string::npos) << line;
  ExpectNoTemplateFault(next);
}

// Every level played end to end through the real binary: the careful bot wins it, a finger held
// down from the first touch loses it.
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

std::vector<json> Lines(const std::string& out) {
  std::vector<json> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    json j = json::parse(l, nullptr, false);
    if (!j.is_discarded()) lines.push_back(j);
  }
  return lines;
}

}  // namespace

TEST(PlayLevels, TheCarefulBotWinsEveryLevel) {
  // Seeds the bot wins with (it wins most; its rate over many seeds is measured apart).
  struct Case {
    int level;
    std::vector<int> seeds;
  };
  const Case cases[] = {{1, {1, 2, 3}}, {2, {1, 2, 3}}, {3, {1, 2, 3}}, {0, {1, 2, 3}}};
  for (const auto& c : cases)
    for (int seed : c.seeds) {
      SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(seed));
      fs::path d = test_app::FreshDir("bot");
      auto r = test_app::RunLockdown("--headless --bot --data-dir " + d.string() + " --level " +
                                     std::to_string(c.level) + " --seed " + std::to_string(seed));
      fs::remove_all(d);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      std::vector<json> lines = Lines(r.out);
      ASSERT_EQ(lines.size(), 2u) << r.out;  // the level's line, then the summary
      const json& l = lines[0];
      EXPECT_EQ(l["result"], "win");
      EXPECT_EQ(l["level"], c.level);
      EXPECT_EQ(l["stored_level"], c.level);
      EXPECT_GE(l["rank"].get<int>(), 1);
      EXPECT_GT(l["sim_seconds"].get<double>(), 15.0);
      EXPECT_GE(l["catches_avoided"].get<int>(), 1) << "every level has a guard or light to wait for";
    }
}

TEST(PlayLevels, HoldingFromTheFirstTouchLosesEveryLevel) {
  for (int level : {1, 2, 3, 0}) {
    SCOPED_TRACE(level);
    fs::path d = test_app::FreshDir("hold");
    auto r = test_app::RunLockdown("--headless --data-dir " + d.string() + " --level " + std::to_string(level) +
                                   " --touch start,wait:2,drag:150 --until lost");
    fs::remove_all(d);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["ended_by"], "lost");
  }
}

TEST(PlayLevels, StoredLevelsCycleWithMoneyKeptAcrossProcesses) {
  // One process per level, as a player starting the game again each time: the stored level and
  // money carry over in the data folder. Winning moves the stored level on 1, 2, 3, then back to
  // 1 (the last template index wraps); a stored 4 builds template 0, and winning it stores 1.
  fs::path d = test_app::FreshDir("cycle");
  struct Step {
    int level;        // given with --level, else 0 to play what is stored
    int stored, templateIndex;
  };
  const Step steps[] = {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 1, 1}, {4, 4, 0}, {0, 1, 1}};
  int money = 0;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("process " + std::to_string(i + 1));
    const Step& s = steps[i];
    const std::string level = s.level ? " --level " + std::to_string(s.level) : "";
    auto r = test_app::RunLockdown("--headless --bot --seed 2 --data-dir " + d.string() + level);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    const json& l = lines[0];
    EXPECT_EQ(l["result"], "win");
    EXPECT_EQ(l["stored_level"], s.stored);
    EXPECT_EQ(l["level"], s.templateIndex);
    EXPECT_GT(l["money"].get<int>(), money) << "the reward is added to the money already stored";
    money = l["money"].get<int>();
  }
  fs::remove_all(d);
}

TEST(PlayLevels, BotPlaysLevelsInARowInOneProcess) {
  fs::path d = test_app::FreshDir("row");
  auto r = test_app::RunLockdown("--headless --bot --levels 4 --seed 1 --data-dir " + d.string());
  fs::remove_all(d);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<json> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 5u) << r.out;
  const int templates[] = {1, 2, 3, 1};
  int money = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i]["result"], "win");
    EXPECT_EQ(lines[i]["level"], templates[i]);
    EXPECT_GT(lines[i]["money"].get<int>(), money);
    money = lines[i]["money"].get<int>();
  }
}

TEST(PlayLevels, RetryAfterALossRebuildsTheSameLevel) {
  fs::path d = test_app::FreshDir("retry");
  auto r = test_app::RunLockdown("--headless --trace --level 2 --data-dir " + d.string() +
                                 " --touch start,wait:2,drag:40,wait:3,click:RetryButton,wait:2");
  fs::remove_all(d);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<json> lines = Lines(r.out);
  // The level is lost, the retry shows the start screen again, and the stored level stays 2.
  std::size_t lost = 0, retried = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const json& l = lines[i];
    if (!lost && l.value("key", "") == "screen.lost" && l["value"] == true) lost = i;
    if (lost && !retried && l.value("key", "") == "screen.start" && l["value"] == true) retried = i;
    if (l.value("key", "") == "prefs.NowLevel") {
      EXPECT_EQ(l["value"], 2);
    }
  }
  ASSERT_GT(lost, 0u);
  ASSERT_GT(retried, lost);
  // The main runner is back at the start of the route.
  bool back = false;
  const long rebuilt = lines[retried]["frame"].get<long>();
  for (const json& l : lines)
    if (l.value("frame", 0L) >= rebuilt && l.value("key", "") == "runner.main.index" && l["value"] == 0) back = true;
  EXPECT_TRUE(back);
}

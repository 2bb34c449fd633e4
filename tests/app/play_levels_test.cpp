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
  const Case cases[] = {{1, {1, 2, 3}}, {2, {1, 2, 4}}, {3, {1, 3, 4}}, {0, {1, 2, 3}}};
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
      EXPECT_GE(l["catches_avoided"].get<int>(), 1) << "every level has a guard to wait for";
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

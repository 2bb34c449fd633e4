// The level map drawn by the real binary: what it shows of Level1, and how it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/run_lockdown.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::size_t Count(const std::string& s, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(LevelMap, Level1ShowsItsLegsVolumesAndPlaceholdersInBothViews) {
  fs::path d = test_app::FreshDir("map");
  const fs::path file = d / "level1.svg";
  auto r = test_app::RunLockdown("--map 1 " + file.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string svg = Read(file);
  ASSERT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
  // Level1 has flat legs, two walls (a climb up and a climb down each) and two platforms (a jump
  // up and a jump down each); every leg is drawn once per view.
  EXPECT_EQ(Count(svg, "stroke=\"#1e5bd8\" stroke-width"), 4u * 2);
  EXPECT_EQ(Count(svg, "stroke=\"#e07b00\" stroke-width"), 4u * 2);
  EXPECT_GE(Count(svg, "stroke=\"#2e8b57\" stroke-width"), 4u * 2);
  for (const char* title : {"<title>start line: StartLine</title>", "<title>finish line: EndTriggle</title>",
                            "<title>jump into the car: JumpToCarTriggle</title>", "<title>escape car</title>",
                            "<title>cover CoverPlaceholder</title>", "<title>rubbish cart</title>",
                            "<title>ClimbWall</title>"})
    EXPECT_EQ(Count(svg, title), 2u) << title;
  // The same map from the same level: nothing in it depends on the run.
  auto again = test_app::RunLockdown("--map 5 " + (d / "again.svg").string());
  ASSERT_EQ(again.exitCode, 0);
  EXPECT_EQ(Read(d / "again.svg"), svg) << "stored level 5 builds template 1";
  fs::remove_all(d);
}

TEST(LevelMap, RefusesBadArgumentsMissingLevelsAndUnwritableFiles) {
  fs::path d = test_app::FreshDir("mapbad");
  fs::copy(LD_ASSETS_DIR, d / "assets", fs::copy_options::recursive);
  fs::remove(d / "assets/Level/Level1.json");
  struct Case {
    std::string args, env;
    int exitCode;
    std::string err;
  };
  const Case cases[] = {
      {"--map 1", "", 2, "--map needs"},
      {"--map one " + (d / "m.svg").string(), "", 2, "--map needs"},
      {"--map -1 " + (d / "m.svg").string(), "", 2, "--map needs"},
      {"--map 1 " + (d / "no/such/dir/m.svg").string(), "", 1, "cannot write"},
      {"--map 1 " + (d / "m.svg").string(), "LOCKDOWN_ASSETS_DIR=" + (d / "assets").string(), 1, "builds nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto r = test_app::RunLockdown(c.args, c.env);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(d / "m.svg"));
  fs::remove_all(d);
}

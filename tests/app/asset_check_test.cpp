// The asset checker on a scratch copy of the shipped templates, each case with one fault put in:
// it must name the file, the JSON pointer and the problem, and exit 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/run_lockdown.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Check {
  int exitCode = -1;
  std::vector<json> findings;
  json summary;
  bool Has(const std::string& file, const std::string& pointer, const std::string& text) const {
    for (const json& f : findings)
      if (f["file"] == file && f["pointer"] == pointer && f["problem"].get<std::string>().find(text) != std::string::npos)
        return true;
    return false;
  }
  std::string Dump() const {
    std::string s;
    for (const json& f : findings) s += f.dump() + "\n";
    return s;
  }
};

Check RunCheck(const fs::path& assets) {
  auto r = test_app::RunLockdown("--check-assets", "LOCKDOWN_ASSETS_DIR=" + assets.string());
  Check c;
  c.exitCode = r.exitCode;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, false);
    if (j.contains("problem")) c.findings.push_back(j);
    else if (j.contains("problems")) c.summary = j;
  }
  return c;
}

// A scratch copy of assets/ with one template edited.
fs::path EditedCopy(const std::string& name, const std::string& file, const std::function<void(json&)>& edit) {
  fs::path d = test_app::FreshDir("check-" + name);
  fs::copy(LD_ASSETS_DIR, d / "assets", fs::copy_options::recursive);
  if (!file.empty()) {
    fs::path f = d / "assets" / file;
    json j = json::parse(std::ifstream(f));
    edit(j);
    std::ofstream(f) << j.dump(1);
  }
  return d / "assets";
}

// The object at a pointer such as "/children/0/children/6".
json& At(json& j, const std::string& pointer) { return j[json::json_pointer(pointer)]; }

}  // namespace

TEST(AssetCheck, FaultsAreNamedWithFileAndPointer) {
  struct Case {
    std::string name, file;
    std::function<void(json&)> edit;
    std::string wantFile, wantPointer, wantText;
  };
  const Case cases[] = {
      {"landing", "Level/Level1.json",
       [](json& j) { At(j, "/children/0/children/6/position") = {-27, 3.15, 0}; },  // Corner5 as it once was
       "assets/Level/Level1.json", "/children/0/children/6", "sets the runner down 0.2"},
      {"leg", "Level/Level1.json",
       [](json& j) { At(j, "/children/0/children/1/position") = {-8, 1, 0}; },  // Corner0 two units early
       "assets/Level/Level1.json", "/children/0/children/1", "gets a JUMPUP leg where the route points make a Up leg"},
      {"cover", "Level/Level1.json",
       [](json& j) { At(j, "/children/0/children/10/components/1/ID") = 2; },  // CoverOpener's IDdata
       "assets/Level/Level1.json", "/children/0/children/10", "cover opener id 2 matches no cover placeholder"},
      {"offroute", "Level/Level1.json",
       [](json& j) { At(j, "/children/0/children/9/position") = {-41.5, 1, 5}; },  // LandingPoint off to the side
       "assets/Level/Level1.json", "/children/0/children/9", "\"LandingPoint\" is never entered"},
      {"holder", "Level/Level1.json",
       [](json& j) { At(j, "/children/13/children/1/components/0/ID") = 99; },  // Route1 names another guard
       "assets/Level/Level1.json", "/children/10/children/3", "has no route holder: the guard gets no patrol points"},
      {"tripwire", "Level/Level1.json",
       [](json& j) { At(j, "/children/0/children/12/components/0/ID") = 98; },  // PoliceTriggle1
       "assets/Level/Level1.json", "/children/0/children/12", "tripwire id 98 matches no guard post"},
      {"zone", "Level/Level1.json",
       [](json& j) { At(j, "/children/0/children/14/components/0/m_ZoneLightIdList") = {7}; },  // Zone0
       "assets/Level/Level1.json", "/children/0/children/14", "zone names light id 7, which matches no searchlight"},
      {"arrest", "Level/Level1.json",
       [](json& j) {
         // A kerb between the route and guard 0's side: its view passes over, an arrest guard could not.
         At(j, "/children/11/children").push_back(
             {{"name", "Kerb"},
              {"position", {-50, 0.3, 1.5}},
              {"layer", "Obstacle"},
              {"components", {{{"type", "BoxCollider"}, {"size", {20, 0.6, 0.4}}}}}});
       },
       "assets/Level/Level1.json", "/children/10/children/2", "the arrest guard's straight line to it"},
      {"light-out", "Level/Level1.json",
       [](json& j) { At(j, "/children/14/children/0/components/0/points/2/2") = 7.0; },  // past the far wall
       "assets/Level/Level1.json", "/children/14", "searchlight \"Searchlight0\" runs under \"SideWallFar\""},
      {"light-under", "Level/Level1.json",
       [](json& j) {
         // The loop as it once ran: its second crossing inside the climbing wall.
         for (int i = 0; i < 6; ++i)
           At(j, "/children/14/children/0/components/0/points/" + std::to_string(i) + "/0") = i < 3 ? -19.0 : -12.5;
       },
       "assets/Level/Level1.json", "/children/14", "runs under \"ClimbWall\""},
      {"rays", "Role/Police.json",
       [](json& j) { At(j, "/children/2/components/0/meshResolution") = 0.001; },  // the guard's Cone: 0.05 rays
       "assets/Role/Police.json", "/children/2/components/0", "view sector with no rays"},
      {"child", "Role/MainPlayer.json",
       [](json& j) { j["children"].erase(j["children"].begin() + 8); },  // OverlapRay
       "assets/Role/MainPlayer.json", "", "missing child \"OverlapRay\""},
      {"order", "Role/Player.json",
       [](json& j) { std::swap(j["children"][3], j["children"][4]); },  // Follow no longer the fourth child
       "assets/Role/Player.json", "/children/4", "\"Follow\" must be child 3"},
      {"field", "Role/Player.json", [](json& j) { j["components"][0].erase("m_speed"); }, "assets/Role/Player.json",
       "/components/0", "Player does not set m_speed"},
      {"component", "Role/Cover.json", [](json& j) { j["components"] = json::array(); }, "assets/Role/Cover.json", "",
       "the root lacks a CoverAi component"},
      {"loader", "Role/Car.json", [](json& j) { j["components"][0]["m_fCarSped"] = 3; }, "assets/Role/Car.json",
       "/components/0/m_fCarSped", "unknown field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path assets = EditedCopy(c.name, c.file, c.edit);
    // Only Level1 is walked: the other levels would only make each case slower.
    for (const char* other : {"Level0", "Level2", "Level3"}) fs::remove(assets / "Level" / (std::string(other) + ".json"));
    Check r = RunCheck(assets);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.Has(c.wantFile, c.wantPointer, c.wantText)) << r.Dump();
    EXPECT_EQ(r.summary.value("problems", -1), static_cast<int>(r.findings.size()));
    fs::remove_all(assets.parent_path());
  }
}

TEST(AssetCheck, MissingLevelTemplatesAreListed) {
  fs::path assets = EditedCopy("levels", "", nullptr);
  for (int i = 0; i < 4; ++i) fs::remove(assets / "Level" / ("Level" + std::to_string(i) + ".json"));
  Check r = RunCheck(assets);
  EXPECT_EQ(r.exitCode, 1);
  for (int i = 0; i < 4; ++i) {
    std::string file = "assets/Level/Level" + std::to_string(i) + ".json";
    EXPECT_TRUE(r.Has(file, "", "missing: the game loads \"Level/Level" + std::to_string(i) + "\"")) << r.Dump();
  }
  fs::remove_all(assets.parent_path());
}


TEST(AssetCheck, ShippedTemplatesAreClean) {
  // The checker over the real assets folder, as CI runs it: every problem it lists is a fault of
  // the shipped content.
  auto r = test_app::RunLockdown("--check-assets");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("\"problems\":0"), std::string::npos) << r.out;
}

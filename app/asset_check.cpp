/*
 * Walks the assets folder for object templates, builds each one in a throwaway engine and turns
 * the loader's logged faults into findings. It then reads the same files as raw JSON to check view
 * sectors, and separately checks the templates named in a table of needs, so a file absent from
 * the folder is still noticed. Every check adds to one Findings set, which sorts and removes
 * repeats. The entry point prints that set as JSON lines, then a summary, and derives the exit
 * code from whether it is empty.
 */
#include "app/asset_check.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/level_check.h"
#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/core/json_text.h"
#include "game/GameTypes.h"
#include "game/guards/SectorView.h"

namespace fs = std::filesystem;

namespace app {
namespace {

constexpr const char* kFaultPrefix = "template fault: ";

// Folders of assets that are not object templates.
bool IsObjectTemplate(const std::string& path) {
  // Each prefix keeps its slash, so a folder that merely starts with the same letters, such as
  // "Sprites2/", still counts as templates.
  for (const char* other : {"Anim/", "Materials/", "ProjectSettings/", "Sprites/"})
    if (path.rfind(other, 0) == 0) return false;
  return true;
}

std::vector<std::string> ObjectTemplates() {
  std::vector<std::string> paths;
  const fs::path root = engine::Application::assetsPath();
  std::error_code ec;
  // An error while opening or advancing the walk ends it with the paths gathered so far, and a
  // missing folder gives an empty list.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    // "Role/Car.json" under the root becomes "Role/Car", with forward slashes on every platform;
    // both the prefix test and the resource loader work on this form.
    std::string path = fs::relative(it->path(), root).replace_extension().generic_string();
    if (IsObjectTemplate(path)) paths.push_back(path);
  }
  // Directory order is unspecified, so sorting makes the build order repeatable.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// "template fault: FILE at POINTER: WHY" back into its parts.
void AddFaultLine(const std::string& text, Findings& out) {
  if (text.rfind(kFaultPrefix, 0) != 0) return;
  std::string rest = text.substr(std::strlen(kFaultPrefix));
  std::size_t at = rest.find(" at ");
  // The search starts after " at ", so a colon in the file name is passed over. "Role/Car.json at
  // /children/0: bad" has " at " at 13 and the colon at 28, giving an 11-character pointer and the
  // problem "bad".
  std::size_t colon = at == std::string::npos ? std::string::npos : rest.find(": ", at + 4);
  // A fault of another shape is kept whole, without file or pointer, rather than dropped.
  if (colon == std::string::npos) {
    out.Add({}, rest);
    return;
  }
  std::string pointer = rest.substr(at + 4, colon - at - 4);
  // In a JSON pointer the root is the empty string, while "/" names a member with an empty key.
  out.Add({rest.substr(0, at), pointer == "/" ? "" : pointer}, rest.substr(colon + 2));
}

// Builds each template on its own, as the game would, and keeps the faults the loader reports.
void BuildEveryTemplate(const std::vector<std::string>& paths, Findings& out) {
  for (const std::string& path : paths) {
    engine::Debug::Sink().Clear();
    {
      // The inner scope destroys the engine before the sink is read, so messages logged during
      // teardown count for this template too.
      engine::Engine engine;
      engine::Instantiate(engine::Resources::Load(path));
    }
    for (const auto& e : engine::Debug::Sink().Entries()) AddFaultLine(e.text, out);
  }
  engine::Debug::Sink().Clear();
}

// The child of a template object by name, following nested templates; null when absent.
const engine::Json* Child(const engine::Json& obj, const std::string& name, std::string& pointer) {
  // Looks one level down and takes the first match. The pointer grows only on success, so after a
  // failure it still names the parent.
  auto kids = obj.find("children");
  if (kids == obj.end() || !kids->is_array()) return nullptr;
  for (std::size_t i = 0; i < kids->size(); ++i) {
    const engine::Json& k = (*kids)[i];
    if (k.is_object() && k.value("name", "") == name) {
      pointer += "/children/" + std::to_string(i);
      return &k;
    }
  }
  return nullptr;
}

// Every view sector in a template file: its fan has RoundToInt(viewAngle x meshResolution) rays,
// and one with none (or more than the game casts) neither draws nor catches.
void CheckSectors(const engine::Json& obj, const JsonOrigin& at, Findings& out) {
  if (!obj.is_object()) return;
  if (auto list = obj.find("components"); list != obj.end() && list->is_array())
    for (std::size_t i = 0; i < list->size(); ++i) {
      const engine::Json& c = (*list)[i];
      if (!c.is_object() || c.value("type", "") != "SectorView") continue;
      // A missing or non-numeric field reads as 0, which makes the product 0 and gets the sector
      // reported.
      auto number = [&](const char* field) {
        auto f = c.find(field);
        return f != c.end() && f->is_number() ? f->get<double>() : 0.0;
      };
      const double angle = number("viewAngle"), resolution = number("meshResolution");
      // Halves round to even in the default mode: 2 x 0.25 = 0.5 gives 0 rays and is reported,
      // while 6 x 0.25 = 1.5 gives 2 and passes.
      const double rays = std::nearbyint(angle * resolution);
      if (rays >= 1 && rays <= SectorView::kMaxSteps) continue;
      char what[96];
      std::snprintf(what, sizeof what, "viewAngle %g x meshResolution %g", angle, resolution);
      out.Add({at.file, at.pointer + "/components/" + std::to_string(i)},
              std::string("view sector with no rays (") + what + (rays < 1 ? " rounds below 1" : " is over the limit") +
                  "): it neither draws nor catches");
    }
  if (auto kids = obj.find("children"); kids != obj.end() && kids->is_array())
    for (std::size_t i = 0; i < kids->size(); ++i)
      CheckSectors((*kids)[i], {at.file, at.pointer + "/children/" + std::to_string(i)}, out);
}

void CheckEverySector(const std::vector<std::string>& paths, Findings& out) {
  for (const std::string& path : paths) {
    // The try sits inside the loop, so one unreadable file does not stop the others from being
    // checked.
    try {
      CheckSectors(engine::Resources::ReadJson(path), FileOrigin(path), out);
    } catch (const std::exception&) {
      // Unreadable files are the loader's faults, reported with them.
    }
  }
}

}  // namespace

std::vector<TemplateNeeds> GameNeeds() {
  const std::vector<std::string> runnerChildren = {"Follow",      "follow_plus", "Emoticon", "CreatePoint",
                                                   "ArrestPoint", "OverlapRay",  "Cage"};
  auto runner = [&](std::string path, std::vector<std::string> playerFields, bool main) {
    TemplateNeeds t{std::move(path), {{"", "Player", std::move(playerFields)}, {"", "CharacterController", {}}}};
    // These entries ask only that the child exists. "Emoticon" and "Follow" are listed again below
    // with more demands; if one is missing, both entries produce the same finding and the set
    // keeps one.
    for (const auto& c : runnerChildren) t.needs.push_back({c, "", {}});
    t.needs.push_back({"Emoticon", "Emoticon", {}});
    // The level assembly hands the fourth child to the camera as its follow point.
    t.needs.push_back({"Follow", "", {}, 3});
    if (main) t.needs.push_back({"", "TouchControl", {"m_kPlayer"}});
    return t;
  };
  // An entry with no needs still requires its file, because CheckNeeds reads the template before
  // looking at the list.
  std::vector<TemplateNeeds> all = {
      runner("Role/MainPlayer",
             {"m_speed", "m_Bodys", "m_kPlayerType", "m_kJobPoliceCreatePoint", "m_kJobPoliceTargetPoint",
              "m_sRoleName"},
             true),
      runner("Role/Player", {"m_speed", "m_Bodys", "m_kJobPoliceCreatePoint", "m_kJobPoliceTargetPoint"}, false),
      {"Role/Car", {{"", "CarAnimation", {"m_fCarSpeed"}}, {"Car_anima", "Animator", {"controller"}}}},
      {"Role/Cover", {{"", "CoverAi", {}}}},
      {"Level/Smoke_trill", {}},
      {"Effect/WhiteSmokeExplosion", {}},
      {"Scene/Game",
       {{"GameController", "GameEntrance",
         {"roleparent", "m_kCameraFollowLogic", "m_kCarParent", "m_kCoverParent", "m_kPoliceParent"}}}},
  };
  for (int i = 0; i < kLevelTemplates; ++i)
    all.push_back({LevelPath(i),
                   {{"", "GameSceneLevel",
                     {"m_kTriggleObj", "m_kRoleFowardPostionList", "m_RoleBornPositionObj", "m_kArtLevelClone",
                      "m_kStartOpenWallStriggle", "m_kEndOpenWallStriggle", "m_kRoleStartPos", "m_kCameraStartPoint",
                      "m_kCameraEndPoint", "m_kGameLevelPointion"}}}});
  return all;
}

void CheckNeeds(const TemplateNeeds& t, Findings& out) {
  const JsonOrigin file = FileOrigin(t.path);
  const engine::Json* root = nullptr;
  try {
    root = &engine::Resources::ReadJson(t.path);
  } catch (const std::exception&) {
    out.Add(file, "missing: the game loads \"" + t.path + "\" by path");
    // Stops here so that an absent file gives one finding, not one for each need.
    return;
  }
  for (const Need& n : t.needs) {
    const engine::Json* obj = root;
    std::string pointer;
    std::string parentPointer;
    std::size_t start = 0;
    // Descends one path segment per pass. For "A/B" the first pass finds "A" and moves start to 2,
    // the second finds "B" and moves start to 3, the length, which ends the loop. An empty path
    // skips the loop and leaves obj at the root.
    while (obj && start < n.object.size()) {
      std::size_t slash = n.object.find('/', start);
      std::string name = n.object.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      parentPointer = pointer;
      obj = Child(*obj, name, pointer);
      start = slash == std::string::npos ? n.object.size() : slash + 1;
    }
    if (!obj) {
      // The last parent reached is the object that lacks the child, so the finding points there.
      out.Add({file.file, parentPointer}, "missing child \"" + n.object + "\"");
      continue;
    }
    const std::string what = n.object.empty() ? "the root" : "\"" + n.object + "\"";
    if (n.childIndex >= 0) {
      // With childIndex 3 under the root this is "/children/3"; the same child found at
      // "/children/1" is reported at its actual place, and its component is still checked.
      std::string expect = parentPointer + "/children/" + std::to_string(n.childIndex);
      if (pointer != expect)
        out.Add({file.file, pointer}, what + " must be child " + std::to_string(n.childIndex) + " of its parent");
    }
    if (n.component.empty()) continue;
    const engine::Json* comp = nullptr;
    std::string compPointer;
    // Stops at the first component of the wanted type; later ones of that type are not examined.
    if (auto list = obj->find("components"); list != obj->end() && list->is_array())
      for (std::size_t i = 0; i < list->size() && !comp; ++i)
        if ((*list)[i].is_object() && (*list)[i].value("type", "") == n.component) {
          comp = &(*list)[i];
          compPointer = pointer + "/components/" + std::to_string(i);
        }
    if (!comp) {
      out.Add({file.file, pointer}, what + " lacks a " + n.component + " component");
      continue;
    }
    // Only the key's presence counts, so a field set to null passes.
    for (const std::string& f : n.fields)
      if (!comp->contains(f)) out.Add({file.file, compPointer}, n.component + " does not set " + f);
  }
}

Findings CheckAssets() {
  RegisterAllTypes();
  // Reads the templates between the builds; each build below has an engine of its own.
  engine::Engine reader;
  Findings out;
  const std::vector<std::string> templates = ObjectTemplates();
  BuildEveryTemplate(templates, out);
  CheckEverySector(templates, out);
  for (const TemplateNeeds& t : GameNeeds()) CheckNeeds(t, out);
  for (int i = 0; i < kLevelTemplates; ++i) CheckLevel(i, out);
  return out;
}

int RunAssetCheck(std::ostream& out) {
  engine::Engine engine;  // for the assets folder of the summary
  Findings f = CheckAssets();
  for (const CheckFinding& c : f.list()) {
    nlohmann::json line = {{"file", c.file}, {"pointer", c.pointer}, {"problem", c.problem}};
    out << engine::ToJsonText(line) << "\n";
  }
  // Printed even when there are no problems, so a reader can tell a finished run from one that
  // stopped early.
  nlohmann::json summary = {{"templates", ObjectTemplates().size()}, {"problems", f.list().size()}};
  out << engine::ToJsonText(summary) << std::endl;
  return f.list().empty() ? 0 : 1;
}

}  // namespace app

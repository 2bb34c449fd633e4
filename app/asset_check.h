#pragma once
// `lockdown --check-assets`: loads every template and reports what the game needs and a template
// lacks, each problem with its file and JSON pointer.
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/template_origins.h"

namespace app {

struct CheckFinding {
  std::string file, pointer, problem;
  bool operator<(const CheckFinding& o) const {
    return std::tie(file, pointer, problem) < std::tie(o.file, o.pointer, o.problem);
  }
};

class Findings {
 public:
  void Add(const JsonOrigin& at, std::string problem) { list_.insert({at.file, at.pointer, std::move(problem)}); }
  const std::set<CheckFinding>& list() const { return list_; }

 private:
  std::set<CheckFinding> list_;  // sorted by file and pointer, each problem once
};

// What the game needs of one template, declared as data. `object` is a child path from the
// template's root ("" for the root); the object must exist, carry `component` (when given) with
// every one of `fields` set in the file, and sit at `childIndex` among its siblings (when >= 0).
struct Need {
  std::string object;
  std::string component;
  std::vector<std::string> fields;
  int childIndex = -1;
};

struct TemplateNeeds {
  std::string path;  // resource path, e.g. "Role/MainPlayer"
  std::vector<Need> needs;
};

// The needs of every template the game loads by path.
std::vector<TemplateNeeds> GameNeeds();
// Checks one template's JSON against its needs.
void CheckNeeds(const TemplateNeeds& t, Findings& out);

// Runs every check over the assets folder.
Findings CheckAssets();
// Prints one JSON line per problem and a summary line; 0 when clean, 1 otherwise.
int RunAssetCheck(std::ostream& out);

}  // namespace app

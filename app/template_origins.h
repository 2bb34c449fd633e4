#pragma once
// Where each object of a built tree came from: the template file and the JSON pointer of its
// object, so that a problem found on a live object can name the line to fix.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/type_registry.h"
#include "engine/core/core.h"

namespace app {

struct JsonOrigin {
  std::string file;     // "assets/Level/Level1.json"
  std::string pointer;  // "/children/0/children/6"; "" is the whole file
};

class TemplateOrigins {
 public:
  // Walks the tree built from the resource `path` beside its JSON, children in order, following
  // nested templates into their own files. Objects added at run time have no origin of their own.
  void Add(const engine::Transform& root, const std::string& path);
  // The object's origin, else the nearest ancestor's, else an empty one.
  JsonOrigin Of(const engine::Transform& t) const;
  // The origin of a component of the object: its entry in the object's component list when the
  // template lists it.
  JsonOrigin OfComponent(const engine::Transform& t, const std::string& type) const;

 private:
  struct Entry {
    JsonOrigin origin;                        // the object's line (for a nested template, the instance)
    JsonOrigin inner;                         // the object that lists its components
    std::vector<std::string> componentTypes;  // in file order
  };
  void Walk(const engine::Transform& t, const engine::Json& j, const std::string& file, const std::string& pointer);
  std::unordered_map<const engine::Transform*, Entry> map_;
};

// The origin of a resource as a whole.
inline JsonOrigin FileOrigin(const std::string& path) { return {"assets/" + path + ".json", ""}; }

}  // namespace app

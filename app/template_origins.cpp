/*
 * Builds a map from live transforms to the template JSON that described them, then answers lookups
 * from it. Add reads the file and Walk descends the tree and the JSON together; Of and OfComponent
 * read the result. The keys are plain addresses, so lookups hold while the added tree lives.
 */
#include "app/template_origins.h"

#include "engine/assets/resources.h"

namespace app {

void TemplateOrigins::Add(const engine::Transform& root, const std::string& path) {
  try {
    Walk(root, engine::Resources::ReadJson(path), FileOrigin(path).file, "");
  } catch (const std::exception&) {
    // A template that cannot be read has no origins; its load already reported why.
  }
}

void TemplateOrigins::Walk(const engine::Transform& t, const engine::Json& j, const std::string& file,
                           const std::string& pointer) {
  if (!j.is_object()) return;
  if (auto nested = j.find("template"); nested != j.end() && nested->is_string()) {
    // The instance line names the object; its insides live in the nested file.
    std::string path = nested->get<std::string>();
    try {
      Walk(t, engine::Resources::ReadJson(path), FileOrigin(path).file, "");
    } catch (const std::exception&) {
    }
    // Must follow the nested walk, which fills the entry for `t` with places in the nested file.
    // This replaces the origin with the instance and leaves `inner` and the component list
    // pointing into the nested file.
    map_[&t].origin = {file, pointer};
    return;
  }
  Entry& e = map_[&t];
  e.origin = e.inner = {file, pointer};
  e.componentTypes.clear();
  // An entry without a type still takes a slot, so an index here equals the index in the JSON
  // array.
  if (auto c = j.find("components"); c != j.end() && c->is_array())
    for (const auto& comp : *c) e.componentTypes.push_back(comp.is_object() ? comp.value("type", "") : "");
  auto ch = j.find("children");
  if (ch == j.end() || !ch->is_array()) return;
  const auto& kids = t.children();
  // Stops at the shorter list: live children beyond the JSON's get no entry, and Of answers for
  // them with an ancestor.
  for (std::size_t i = 0; i < ch->size() && i < kids.size(); ++i)
    Walk(*kids[i], (*ch)[i], file, pointer + "/children/" + std::to_string(i));
}

JsonOrigin TemplateOrigins::Of(const engine::Transform& t) const {
  for (const engine::Transform* p = &t; p; p = p->parent()) {
    auto it = map_.find(p);
    if (it != map_.end()) return it->second.origin;
  }
  return {};
}

JsonOrigin TemplateOrigins::OfComponent(const engine::Transform& t, const std::string& type) const {
  auto it = map_.find(&t);
  if (it == map_.end()) return Of(t);
  const auto& types = it->second.componentTypes;
  // With two components of one type, the first is named.
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i] == type) return {it->second.inner.file, it->second.inner.pointer + "/components/" + std::to_string(i)};
  return it->second.origin;
}

}  // namespace app

/*
 * Turns template text into typed values and keeps the tables that decoding looks names up in.
 * Registration fills the enum tables and the component map first, and the field codecs then query
 * them while reading JSON. Decoders share a DecodeContext whose pointer grows and shrinks with
 * each nested value, so a thrown TemplateError names the exact spot. Object paths are walked
 * separately, once the tree they refer to exists.
 */
#include "engine/assets/type_registry.h"

#include <cstdlib>
#include <mutex>

namespace engine {

// Escapes in one pass, so the '~' it emits is not escaped again: "a/b~c" becomes "a~1b~0c".
std::string DecodeContext::Escape(const std::string& token) {
  std::string out;
  for (char ch : token) {
    if (ch == '~') out += "~0";
    else if (ch == '/') out += "~1";
    else out += ch;
  }
  return out;
}

// An empty path yields `from` itself, and "/" alone yields the root. Null means a step found no
// parent or no child of that name.
GameObject* ResolveObjectPath(GameObject& from, GameObject* root, const std::string& path) {
  GameObject* cur = &from;
  std::string_view rest = path;
  if (!rest.empty() && rest.front() == '/') {
    cur = root ? root : &from.transform().root().gameObject();
    rest.remove_prefix(1);
  }
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // Empty parts are skipped, so "a//b" and "a/b/" resolve like "a/b".
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      Transform* p = cur->transform().parent();
      if (!p) return nullptr;
      cur = &p->gameObject();
      continue;
    }
    GameObject* next = nullptr;
    // Among siblings with the same name, the first in child order wins.
    for (Transform* c : cur->transform().children())
      if (c->gameObject().name() == part) { next = &c->gameObject(); break; }
    if (!next) return nullptr;
    cur = next;
  }
  return cur;
}

const std::string* EnumTable::NameOf(int v) const {
  for (const auto& m : members)
    if (m.second == v) return &m.first;
  return nullptr;
}

const int* EnumTable::ValueOf(const std::string& n) const {
  for (const auto& m : members)
    if (m.first == n) return &m.second;
  return nullptr;
}

namespace {
// Map nodes stay put when the table grows, so pointers from FindEnumTable survive later
// registrations.
std::unordered_map<std::type_index, EnumTable>& Enums() {
  static std::unordered_map<std::type_index, EnumTable> e;
  return e;
}
}  // namespace

const std::string* EnumName(const EnumTable& table, int value) { return table.NameOf(value); }

EnumTable* FindEnumTable(std::type_index t) {
  auto it = Enums().find(t);
  return it == Enums().end() ? nullptr : &it->second;
}

void RegisterEnumTable(std::type_index t, EnumTable table) { Enums()[t] = std::move(table); }

float ReadFloatComponent(const Json& j, const char* key, std::size_t index, DecodeContext& c) {
  const Json* v = nullptr;
  if (j.is_array()) {
    if (index < j.size()) v = &j[index];
  } else if (j.is_object()) {
    auto it = j.find(key);
    if (it != j.end()) v = &*it;
  }
  // Fails before the scope opens, so the fault points at the whole vector, not at an absent
  // element.
  if (!v) c.Fail(std::string("missing component ") + key);
  DecodeContext::Scope s(c, j.is_array() ? std::to_string(index) : std::string(key));
  float f = 0;
  FieldCodec<float>::Read(*v, f, c);
  return f;
}

void FieldCodec<Color>::Read(const Json& j, Color& out, DecodeContext& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    auto hex = [&](std::size_t i) -> float {
      auto digit = [&](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        c.Fail("bad hexadecimal colour '" + s + "'");
      };
      // Two digits make one channel: "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
      return static_cast<float>(digit(s[i]) * 16 + digit(s[i + 1])) / 255.0f;
    };
    // The length check must precede the indexing below, which reads up to s[8].
    if (s.size() != 7 && s.size() != 9) c.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"");
    if (s[0] != '#') c.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"");
    out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) c.Fail("expected [r, g, b] or [r, g, b, a]");
  out = {ReadFloatComponent(j, "r", 0, c), ReadFloatComponent(j, "g", 1, c), ReadFloatComponent(j, "b", 2, c),
         j.size() == 4 ? ReadFloatComponent(j, "a", 3, c) : 1.0f};
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry r;
  return r;
}

const ComponentType* TypeRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

std::string TypeRegistry::NameOf(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? std::string() : it->second;
}

// Names come out sorted, because types_ is an ordered map.
std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [n, t] : types_) out.push_back(n);
  return out;
}

}  // namespace engine

/*
 * Stores the handler methods by component type and name, and finds those that a binding string
 * refers to.
 */
#include "engine/ui/ui_methods.h"

#include "engine/assets/type_registry.h"

namespace engine {

UiMethodRegistry& UiMethodRegistry::Instance() {
  static UiMethodRegistry r;
  return r;
}

void UiMethodRegistry::Add(UiMethod m) {
  // Overwriting in place keeps pointers from earlier Lookup calls valid.
  for (auto& e : methods_)
    if (e->type == m.type && e->name == m.name) {
      *e = std::move(m);
      return;
    }
  methods_.push_back(std::make_unique<UiMethod>(std::move(m)));
}

std::vector<const UiMethod*> UiMethodRegistry::Lookup(const std::string& binding) const {
  std::vector<const UiMethod*> out;
  std::string type, name = binding;
  // Splits at the last dot: "A.B.go" gives type "A.B" and name "go". Without a dot, every type's
  // method of that name matches.
  if (auto dot = binding.rfind('.'); dot != std::string::npos) {
    type = binding.substr(0, dot);
    name = binding.substr(dot + 1);
  }
  if (name.empty()) return out;
  for (const auto& e : methods_) {
    if (e->name != name) continue;
    if (!type.empty() && e->typeName != type && TypeRegistry::Instance().NameOf(e->type) != type) continue;
    out.push_back(e.get());
  }
  return out;
}

}  // namespace engine

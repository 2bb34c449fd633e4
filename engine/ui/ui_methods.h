#pragma once
// Named handler methods that UI templates bind buttons to.
//
//   UiMethodRegistry::Instance().Register<UIcontrol>("startgame", &UIcontrol::startgame);
//
// A binding names a method as "startgame" or "UIcontrol.startgame" (the class name without
// namespaces, or its registered template type name). Register before loading the templates
// that bind: an unknown name is a template fault at load.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

struct UiMethod {
  std::string typeName;  // class name without namespaces
  std::string name;      // method name as bound
  std::type_index type = std::type_index(typeid(void));
  std::function<Component*(const GameObject&)> find;  // the component of that type on an object
  std::function<void(Component&)> invoke;
};

class UiMethodRegistry {
 public:
  // Process-wide, as the type registry: filled at start-up with the same entries every time and
  // never emptied, so engines share it in any order.
  static UiMethodRegistry& Instance();

  // `fn` is a member function of T taking no arguments, or any callable taking T&. Registering
  // the same type and name again replaces the entry.
  template <class T, class F>
  void Register(const std::string& name, F fn) {
    static_assert(std::is_base_of_v<Component, T>, "handlers live on components");
    UiMethod m;
    m.typeName = DemangledName(typeid(T).name());
    m.name = name;
    m.type = std::type_index(typeid(T));
    m.find = [](const GameObject& go) -> Component* { return go.GetComponent<T>().Get(); };
    m.invoke = [fn](Component& c) { std::invoke(fn, static_cast<T&>(c)); };
    Add(std::move(m));
  }

  // The entries a binding names ("method" or "Type.method"); empty when none.
  std::vector<const UiMethod*> Lookup(const std::string& binding) const;
  void Clear() { methods_.clear(); }

 private:
  void Add(UiMethod m);
  std::vector<std::unique_ptr<UiMethod>> methods_;  // stable addresses
};

}  // namespace engine

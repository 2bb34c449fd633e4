#pragma once
// A named node of the scene: tag, layer, active flag, one Transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  explicit GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = (l >= 0 && l < 32) ? l : 0; }

  bool activeSelf() const { return activeSelf_; }
  // Kept up to date on every activation and reparenting: behaviours ask it for every callback.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation wakes components that never woke and calls OnEnable; deactivation calls
  // OnDisable and stops the behaviours' timed tasks, for the whole subtree.
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<Behaviour, T>) c->SetPasses(Behaviour::PassesOf<T>());
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // Adds an already constructed component (the template loader's path).
  Component& AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

  template <class T>
  Ref<T> GetComponent() const {
    for (const auto& c : components_)
      if (T* p = ComponentCast<T>(c.get())) return Ref<T>(p);
    return {};
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> out;
    for (const auto& c : components_)
      if (T* p = ComponentCast<T>(c.get())) out.emplace_back(p);
    return out;
  }
  // dynamic_cast<T*>, cheaper where it can be: a final T is a match only by exact type, which
  // one type_info comparison settles (game code asks for components several times per frame).
  template <class T>
  static T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<T, Behaviour>) return c->AsBehaviour();
    else if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else return dynamic_cast<T*>(c);
  }
  // Self first, then descendants depth first in child order.
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    Ref<T> found;
    Walk(includeInactive, [&](const GameObject& go) {
      if (!found) found = go.GetComponent<T>();
      return !found;
    });
    return found;
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ref<T>> out;
    Walk(includeInactive, [&](const GameObject& go) {
      for (const auto& c : go.components_)
        if (T* p = ComponentCast<T>(c.get())) out.emplace_back(p);
      return true;
    });
    return out;
  }
  template <class T>
  Ref<T> GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (auto r = t->gameObject().GetComponent<T>()) return r;
    return {};
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Scene-wide helpers on the current scene.
  static Ref<GameObject> FindWithTag(std::string_view tag);
  static Ref<GameObject> Create(std::string name, Transform* parent = nullptr);

 private:
  friend class Scene;
  friend class Transform;
  Component& Attach(std::unique_ptr<Component> c);
  // Visits this object and its descendants (pre-order); `fn` returning false stops the walk.
  template <class F>
  bool Walk(bool includeInactive, F&& fn) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!fn(*this)) return false;
    for (Transform* child : transform_->children())
      if (!child->gameObject().Walk(includeInactive, fn)) return false;
    return true;
  }
  // Calls the activation callbacks for a subtree whose active-in-hierarchy state changed.
  void PropagateActivation(bool nowActive);
  void WakeAndEnable();
  // Recomputes activeInHierarchy_ from the parent's and this object's own flag, and passes a
  // change on to the subtree. Called right where a flag or a parent changes, before any callback.
  void RefreshActiveInHierarchy();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // activeSelf_ of this object and of every ancestor
  bool pendingDestroy_ = false;
  std::size_t sceneSlot_ = 0;  // index in the scene's object list; set and renumbered by Scene
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
Ref<T> Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine

#pragma once
// Components live on a GameObject, which owns them. Behaviours receive the engine's callbacks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Behaviour;

class Component : public Object {
 public:
  // The owner outlives its components, so these never dangle while the component is alive.
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;

  virtual void Awake() {}
  virtual void OnDestroy() {}
  bool awokenState() const { return awoken_; }

  // This component as a Behaviour, or null: dynamic_cast's answer without its cost, for the
  // paths that sort every component of an object (dispatch, activation).
  Behaviour* AsBehaviour();
  const Behaviour* AsBehaviour() const;

 private:
  friend class GameObject;
  friend class Scene;
  friend class Behaviour;
  GameObject* owner_ = nullptr;
  bool awoken_ = false;
  bool isBehaviour_ = false;
};

using TaskId = std::uint64_t;

class Behaviour : public Component {
 public:
  Behaviour() { isBehaviour_ = true; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled, awake and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

  // Timed task owned by this behaviour: runs `fn` after `delay` seconds of scaled game time,
  // then every `repeat` seconds if repeat >= 0. Tasks run after the frame's Updates and stop
  // when the object is deactivated or destroyed, not when the behaviour is disabled.
  TaskId StartTask(float delay, std::function<void()> fn, float repeat = -1.0f);
  void StopTask(TaskId id);
  void StopAllTasks();

  // The per-frame callbacks a type declares itself (or through a base between it and
  // Behaviour): the frame passes call only those. A type that cannot say gets every pass.
  enum Pass : std::uint8_t { kFixedUpdatePass = 1, kUpdatePass = 2, kLateUpdatePass = 4, kEveryPass = 7 };
  template <class T>
  static constexpr std::uint8_t PassesOf() {
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= kFixedUpdatePass;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kUpdatePass;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= kLateUpdatePass;
    return m;
  }
  // Set once, by whatever made the behaviour knowing its type, before it joins a scene.
  void SetPasses(std::uint8_t passes) { passes_ = passes; }
  std::uint8_t passes() const { return passes_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  void SetEnabledState(bool on);
  bool enabled_ = true;
  bool enabledCalled_ = false;  // OnEnable has run and OnDisable has not since
  bool started_ = false;
  std::uint8_t passes_ = kEveryPass;
  std::size_t sceneSlot_ = 0;  // index in the scene's behaviour list; set and renumbered by Scene
  std::uint32_t passSlot_[3] = {};  // index in each of the scene's pass lists; set by Scene
};

inline Behaviour* Component::AsBehaviour() { return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr; }
inline const Behaviour* Component::AsBehaviour() const {
  return isBehaviour_ ? static_cast<const Behaviour*>(this) : nullptr;
}

}  // namespace engine

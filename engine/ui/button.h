#pragma once
// A pressable widget with click handlers.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

// A handler bound in a template: a method name (see ui_methods.h) and the object whose
// component receives the call. Without a target the component is looked for on the button's
// object and its ancestors, then on every active object of the scene in hierarchy order.
struct PersistentCall {
  std::string method;  // "startgame" or "UIcontrol.startgame"
  bool hasTarget = false;
  Ref<GameObject> target;  // resolved at load from the template's object path
};

class ButtonClickedEvent {
 public:
  // Code listeners run after the template-bound calls, in the order added.
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  // Removes the code listeners; template-bound calls stay, as in the engine the game targets.
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  // Runs every call, each inside Scene::Guard: a missing target or component is logged once
  // per binding and the other calls still run. `source` is the button (for lookups and logs).
  void Invoke(const Component& source) const;

  std::vector<PersistentCall> persistentCalls;

 private:
  std::vector<std::function<void()>> listeners_;
};

class Button : public Behaviour {
 public:
  bool interactable = true;
  ButtonClickedEvent onClick;

  // A tap: runs the handlers when the button is interactable, active and enabled. Returns
  // whether it ran them.
  bool Press();
};

}  // namespace engine

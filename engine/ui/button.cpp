#include "engine/ui/button.h"

#include <stdexcept>

#include "engine/core/fault.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_methods.h"

namespace engine {
namespace {

// The first method of `methods` with a component on `go`, called. False when none has one.
bool CallOn(const GameObject& go, const std::vector<const UiMethod*>& methods) {
  for (const UiMethod* m : methods)
    if (Component* c = m->find(go)) {
      m->invoke(*c);
      return true;
    }
  return false;
}

bool CallInActiveTree(const Transform& t, const std::vector<const UiMethod*>& methods) {
  const GameObject& go = t.gameObject();
  if (!go.activeSelf()) return false;
  if (CallOn(go, methods)) return true;
  for (std::size_t i = 0; i < t.children().size(); ++i)
    if (CallInActiveTree(*t.children()[i], methods)) return true;
  return false;
}

// A binding that names no handler it can reach is a template fault: logged once per button and
// handler, and the click goes on with the next binding.
void Call(const PersistentCall& call, const Ref<GameObject>& source, const std::string& prefix) {
  std::vector<const UiMethod*> methods = UiMethodRegistry::Instance().Lookup(call.method);
  LD_FAIL_IF(methods.empty(), prefix + call.method,
             prefix + call.method + ": no handler method '" + call.method +
                 "' is registered; register it (UiMethodRegistry::Register) or fix the template's name");
  if (call.hasTarget) {
    GameObject& target = *call.target;  // MissingReference when the target is gone
    LD_FAIL_IF(!CallOn(target, methods), prefix + call.method,
               prefix + call.method + ": object '" + target.name() + "' has no component with handler '" +
                   call.method + "'; add one or bind the handler to another target");
    return;
  }
  if (GameObject* go = source.Get())
    for (const Transform* t = &go->transform(); t; t = t->parent())
      if (CallOn(t->gameObject(), methods)) return;
  for (Transform* root : Scene::Current().Roots())
    if (CallInActiveTree(*root, methods)) return;
  ReportFault(prefix + call.method, prefix + call.method + ": no active object has a component with handler '" +
                                        call.method + "'; give the button a target that has one");
}

}  // namespace

void ButtonClickedEvent::Invoke(const Component& source) const {
  // Copies: a handler may add listeners or rebind this very button.
  const std::vector<PersistentCall> calls = persistentCalls;
  const std::vector<std::function<void()>> listeners = listeners_;
  const Ref<GameObject> sourceObject(source.gameObject());
  const std::string& name = source.gameObject().name();
  const std::string prefix = "Button '" + name + "' onClick ";
  for (const PersistentCall& call : calls) Scene::Guard(prefix + call.method, [&] { Call(call, sourceObject, prefix); });
  for (std::size_t i = 0; i < listeners.size(); ++i)
    if (listeners[i]) Scene::Guard(prefix + "listener " + std::to_string(i), listeners[i]);
}

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke(*this);
  return true;
}

}  // namespace engine

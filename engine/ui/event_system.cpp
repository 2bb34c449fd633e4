/*
 * Turns touches into button clicks in two steps that share presses_: a press records the button
 * under the finger, and the release clicks it only when the same button is hit again. Update feeds
 * the frame's touches through PointerDown, PointerUp and PointerCancel, which can also be called
 * directly. Records are kept per finger, so several fingers can hold different buttons at once.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

Ref<Button> ButtonForHit(const GameObject& go) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (Button* b = t->gameObject().GetComponent<Button>().Get(); b && b->enabled()) return Ref<Button>(b);
  return {};
}

Ref<EventSystem> EventSystem::current() {
  if (!Engine::HasCurrent()) return {};
  UiSystem* s = UI::Find();
  return s ? s->currentEventSystem() : Ref<EventSystem>();
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
  const Touch* t = Input::FindTouch(fingerId);
  UiSystem* s = UI::Find();
  return t && s && s->IsOverRaycastTarget(t->position);
}

void EventSystem::PointerDown(int fingerId, Vector2 screenPos) {
  // Stays null when nothing or no button is hit; the null is still recorded, so it overwrites a
  // stale press of the same finger.
  Ref<Button> button;
  if (Graphic* hit = UI::Raycast(screenPos).Get()) button = ButtonForHit(hit->gameObject());
  for (Press& p : presses_)
    if (p.fingerId == fingerId) {
      p.button = button;
      return;
    }
  presses_.push_back({fingerId, button});
}

void EventSystem::PointerUp(int fingerId, Vector2 screenPos) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == fingerId; });
  if (it == presses_.end()) return;
  // Copied out and erased before Press runs, because a handler may dispatch pointers itself and
  // change presses_, which would invalidate `it`.
  Ref<Button> pressed = it->button;
  presses_.erase(it);
  if (!pressed) return;
  Graphic* hit = UI::Raycast(screenPos).Get();
  if (hit && ButtonForHit(hit->gameObject()) == pressed) pressed->Press();
}

void EventSystem::PointerCancel(int fingerId) {
  presses_.erase(std::remove_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == fingerId; }),
                 presses_.end());
}

void EventSystem::Update() {
  if (!processTouches) return;
  const Ref<EventSystem> self(this);
  // By index and by copy: a click handler may feed input, deactivate or destroy this object.
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::Touches()[static_cast<std::size_t>(i)];
    switch (t.phase) {
      case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
      case TouchPhase::Ended: PointerUp(t.fingerId, t.position); break;
      case TouchPhase::Canceled: PointerCancel(t.fingerId); break;
      default: break;
    }
    // `self` is tested first, since a destroyed object must not be asked whether it is active. The
    // frame's remaining touches are then dropped.
    if (!self || !isActiveAndEnabled()) return;
  }
}

void EventSystem::OnEnable() {
  presses_.reserve(4);
  UI::Sys().AddEventSystem(*this);
}

void EventSystem::OnDisable() {
  // A finger held across a disable and re-enable therefore clicks nothing on release.
  presses_.clear();
  if (!Engine::HasCurrent()) return;
  if (UiSystem* s = Engine::Current().Find<UiSystem>()) s->RemoveEventSystem(*this);
}

}  // namespace engine

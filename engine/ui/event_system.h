#pragma once
// Turns pointers into widget presses and clicks, and answers whether a finger is over a widget.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/vector.h"

namespace engine {

class Button;
class GameObject;

class EventSystem : public Behaviour {
 public:
  // The enabled event system enabled last; null when the scene has none.
  static Ref<EventSystem> current();

  // Whether the finger's touch of this frame (engine/input) lies over a raycast target (see
  // UiSystem::Raycast). False when that finger has no touch.
  bool IsPointerOverGameObject(int fingerId) const;

  // Pointer dispatch. A press remembers the button that holds the topmost target under the
  // point (the target's object or its nearest ancestor with an enabled Button); the release
  // clicks it (Button::Press) when the topmost target under the release point belongs to the
  // same button. A cancel forgets the press. A new press of the same finger replaces the old.
  void PointerDown(int fingerId, Vector2 screenPos);
  void PointerUp(int fingerId, Vector2 screenPos);
  void PointerCancel(int fingerId);

  // When on, every Update feeds this frame's touches (engine/input) to the dispatch above: a
  // touch that began presses, one that ended releases, one cancelled cancels. Front ends that
  // feed touches to engine/input therefore get clicks without calling the dispatch themselves.
  bool processTouches = true;

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Press {
    int fingerId;
    Ref<Button> button;  // null: the press landed on no button
  };
  std::vector<Press> presses_;
};

// The button a hit on `go` belongs to: on the object or its nearest ancestor, enabled; or null.
Ref<Button> ButtonForHit(const GameObject& go);

}  // namespace engine

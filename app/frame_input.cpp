/*
 * Passes a frame's events one by one to the engine's touch input or, for clicks, to its UI by
 * widget name.
 */
#include "app/frame_input.h"

#include "engine/core/debug.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace app {

void ApplyInput(const FrameInput& input) {
  // List order is kept, so a finger's Down and Up within one frame arrive in that sequence.
  for (const InputEvent& e : input) {
    switch (e.kind) {
      case InputEvent::Kind::Down: engine::Input::FeedTouchDown(e.finger, e.position); break;
      case InputEvent::Kind::Move: engine::Input::FeedTouchMove(e.finger, e.position); break;
      case InputEvent::Kind::Up: engine::Input::FeedTouchUp(e.finger, e.position); break;
      case InputEvent::Kind::Cancel: engine::Input::FeedTouchCancel(e.finger); break;
      case InputEvent::Kind::Click:
        if (!engine::UI::Click(e.name)) engine::Debug::LogWarning("input: no clickable widget named '" + e.name + "'");
        break;
    }
  }
}

}  // namespace app

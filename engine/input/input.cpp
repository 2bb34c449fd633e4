#include "engine/input/input.h"

#include <algorithm>
#include <string>

#include "engine/core/fault.h"
#include "engine/core/object.h"

namespace engine {

void InputSystem::FrameBegin() {
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  std::vector<RawTouchEvent>& later = later_;
  later.clear();
  auto find = [&](int id) -> Touch* {
    for (Touch& t : touches_)
      if (t.fingerId == id) return &t;
    return nullptr;
  };
  // Whatever follows a press held for the next frame waits with it, in order: the lift of a
  // quick re-touch belongs to the new touch, not to the one before.
  auto pressWaits = [&](int id) {
    for (const RawTouchEvent& l : later)
      if (l.fingerId == id && l.kind == RawTouchKind::Down) return true;
    return false;
  };
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    const RawTouchEvent& e = queue_[i];
    if (!later.empty() && pressWaits(e.fingerId)) {
      later.push_back(e);
      continue;
    }
    Touch* t = find(e.fingerId);
    switch (e.kind) {
      case RawTouchKind::Down:
        if (!t) touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
        else if (t->phase == TouchPhase::Began) t->position = e.position;
        else {
          // A finger that lifted and landed again within one frame; or one still held, whose end
          // the platform lost (focus gone mid-press): that touch is cancelled now, or the new
          // press would wait behind it for ever.
          if (t->phase != TouchPhase::Ended) t->phase = TouchPhase::Canceled;
          later.push_back(e);
        }
        break;
      case RawTouchKind::Move:
        if (!t) break;
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) { later.push_back(e); break; }
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        if (t->phase != TouchPhase::Began && t->deltaPosition.sqrMagnitude() > 0) t->phase = TouchPhase::Moved;
        break;
      case RawTouchKind::Up:
      case RawTouchKind::Cancel:
        if (!t) break;
        // A touch that began this frame is reported as begun first; its end comes next frame.
        if (t->phase == TouchPhase::Began) { later.push_back(e); break; }
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) break;
        if (e.kind == RawTouchKind::Up) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = TouchPhase::Ended;
        } else {
          t->phase = TouchPhase::Canceled;
        }
        break;
    }
  }
  // The events just handled go to later_, cleared at the next frame: both keep their memory.
  queue_.swap(later);
}

const std::vector<Touch>& Input::Touches() {
  static const std::vector<Touch> kNone;
  const InputSystem* s = Engine::Current().Find<InputSystem>();
  return s ? s->touches() : kNone;
}

Vector2 Input::mousePosition() {
  const InputSystem* s = Engine::Current().Find<InputSystem>();
  return s ? s->mousePosition : Vector2{};
}

bool Input::GetMouseButton(int button) {
  const InputSystem* s = Engine::Current().Find<InputSystem>();
  return button == 0 && s && s->mouseDown;
}

int Input::touchCount() { return static_cast<int>(Touches().size()); }

Touch Input::GetTouch(int index) {
  const auto& t = Touches();
  Touch none;
  none.fingerId = -1;
  none.phase = TouchPhase::Canceled;
  LD_FAIL_IF(index < 0 || index >= static_cast<int>(t.size()), "Input.GetTouch",
             "Input.GetTouch: no touch at index " + std::to_string(index) + " (" + std::to_string(t.size()) +
                 " touches); check Input::touchCount() first",
             none);
  return t[static_cast<std::size_t>(index)];
}

const Touch* Input::FindTouch(int fingerId) {
  for (const Touch& t : Touches())
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void Input::FeedMouse(Vector2 pos, bool leftDown) {
  InputSystem& s = Sys();
  if (leftDown && !s.mouseDown) s.Feed({RawTouchKind::Down, 0, pos});
  else if (leftDown && !(pos == s.mousePosition)) s.Feed({RawTouchKind::Move, 0, pos});
  else if (!leftDown && s.mouseDown) s.Feed({RawTouchKind::Up, 0, pos});
  s.mousePosition = pos;
  s.mouseDown = leftDown;
}

}  // namespace engine

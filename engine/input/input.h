#pragma once
// Touches derived once per frame from raw events that a front end, a test or a bot feeds in.
// Positions are screen pixels with the origin at the bottom left. On desktop the left mouse
// button is finger 0.
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

enum class RawTouchKind { Down, Move, Up, Cancel };

struct RawTouchEvent {
  RawTouchKind kind;
  int fingerId;
  Vector2 position;
};

class InputSystem : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Input;
  void Feed(const RawTouchEvent& e) { queue_.push_back(e); }
  void FrameBegin() override;
  const std::vector<Touch>& touches() const { return touches_; }
  // Events fed since the last frame began, with those held over from it.
  std::size_t pendingEvents() const { return queue_.size(); }
  Vector2 mousePosition;
  bool mouseDown = false;

 private:
  std::vector<RawTouchEvent> queue_;
  std::vector<RawTouchEvent> later_;  // events held for the next frame; kept to reuse its memory
  std::vector<Touch> touches_;  // in the order the fingers went down
};

struct Input {
  static int touchCount();
  // An index without a touch is a fault (logged once per engine): the answer is a cancelled
  // touch of finger -1, which no game code takes for a press.
  static Touch GetTouch(int index);
  // The touch of a finger, or nullptr.
  static const Touch* FindTouch(int fingerId);

  static void FeedTouchDown(int fingerId, Vector2 pos) { Sys().Feed({RawTouchKind::Down, fingerId, pos}); }
  static void FeedTouchMove(int fingerId, Vector2 pos) { Sys().Feed({RawTouchKind::Move, fingerId, pos}); }
  static void FeedTouchUp(int fingerId, Vector2 pos) { Sys().Feed({RawTouchKind::Up, fingerId, pos}); }
  static void FeedTouchCancel(int fingerId) { Sys().Feed({RawTouchKind::Cancel, fingerId, {}}); }
  // Desktop: the cursor, and the left button as finger 0.
  static void FeedMouse(Vector2 pos, bool leftDown);
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);

  // The current engine's input, created on first use: for the paths that feed events.
  static InputSystem& Sys() { return Engine::Current().Get<InputSystem>(); }
  // This frame's touches; none when nothing was ever fed. Never creates the input system.
  static const std::vector<Touch>& Touches();
};

}  // namespace engine

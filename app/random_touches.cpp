#include "app/random_touches.h"

#include <algorithm>

namespace app {

void RandomTouches::Next(FrameInput& out) {
  if (down_) out.push_back({InputEvent::Kind::Up, 0, at_, {}});
  if (second_) out.push_back({InputEvent::Kind::Up, 1, Spot(), {}});
  down_ = second_ = false;
  const float pick = Uniform(0.0f, 1.0f);
  // Roughly half the time a finger is down: idles and holds of similar lengths, drags a bit longer.
  float seconds;
  if (pick < 0.40f) {
    gesture_ = Gesture::Idle;
    seconds = Uniform(0.05f, 2.5f);
  } else if (pick < 0.55f) {
    gesture_ = Gesture::Hold;  // a tap when short
    seconds = Uniform(0.0f, 0.2f);
  } else if (pick < 0.75f) {
    gesture_ = Gesture::Hold;
    seconds = Uniform(0.2f, 4.0f);
  } else {
    gesture_ = Gesture::Drag;
    seconds = Uniform(0.2f, 6.0f);
  }
  framesLeft_ = std::max(1, static_cast<int>(seconds * 60.0f));
  if (gesture_ == Gesture::Idle) return;
  at_ = Spot();
  out.push_back({InputEvent::Kind::Down, 0, at_, {}});
  down_ = true;
  if (Uniform(0.0f, 1.0f) < 0.05f) {
    out.push_back({InputEvent::Kind::Down, 1, Spot(), {}});
    second_ = true;
  }
}

void RandomTouches::BeforeFrame(FrameInput& out) {
  if (framesLeft_-- <= 0) {
    Next(out);
    return;
  }
  if (!down_) return;
  if (Uniform(0.0f, 1.0f) < 0.002f) {
    // The system takes the touch away (a call comes in, a gesture of the OS).
    out.push_back({InputEvent::Kind::Cancel, 0, {}, {}});
    down_ = false;
    return;
  }
  if (gesture_ == Gesture::Drag) {
    at_.x = std::clamp(at_.x + Uniform(-12.0f, 12.0f), 0.0f, 1079.0f);
    at_.y = std::clamp(at_.y + Uniform(-12.0f, 12.0f), 0.0f, 1919.0f);
    out.push_back({InputEvent::Kind::Move, 0, at_, {}});
  }
}

void RandomTouches::LiftAll(FrameInput& out) {
  if (down_) out.push_back({InputEvent::Kind::Up, 0, at_, {}});
  if (second_) out.push_back({InputEvent::Kind::Up, 1, at_, {}});
  down_ = second_ = false;
  gesture_ = Gesture::Idle;
  framesLeft_ = 0;
}

}  // namespace app

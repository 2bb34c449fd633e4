#pragma once
// Blind random touches: a monkey on the glass that never looks at the screen. It idles, taps,
// holds still and drags at random spots of the 1080 x 1920 screen for random times, now and then
// with a second finger or a cancelled touch; it holds a finger down about half of the time, so a
// runner it drives does move. The same seed gives the same touches.
#include <cstdint>
#include <random>

#include "app/frame_input.h"

namespace app {

class RandomTouches {
 public:
  explicit RandomTouches(std::uint32_t seed) : rng_(seed) {}
  // Appends this frame's touch events.
  void BeforeFrame(FrameInput& out);
  // Lifts every finger that is down (the driver hands over to someone else).
  void LiftAll(FrameInput& out);

 private:
  enum class Gesture { Idle, Hold, Drag };
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  engine::Vector2 Spot() { return {Uniform(0.0f, 1080.0f), Uniform(0.0f, 1920.0f)}; }
  void Next(FrameInput& out);

  std::mt19937 rng_;
  Gesture gesture_ = Gesture::Idle;
  int framesLeft_ = 0;
  bool down_ = false;
  bool second_ = false;  // finger 1 is down too
  engine::Vector2 at_;
};

}  // namespace app

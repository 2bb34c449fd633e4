#pragma once
// Frame time for front ends that run on the display's beat (the browser's animation frames, a
// window's swap): seconds between frames from a monotonic clock, with pauses left out. While the
// page or window is hidden the clock is paused; the first frame after it resumes counts one
// nominal frame, so the game and its timers carry on where they stopped instead of jumping.
namespace app {

class FrameClock {
 public:
  static constexpr double kNominalFrame = 1.0 / 60.0;

  // Seconds since the previous frame for a frame at `nowMs` (milliseconds, any monotonic
  // origin). The first frame, the first after Resume, and a clock that went backwards count
  // one nominal frame. While paused: 0.
  double Advance(double nowMs);
  void Pause() { paused_ = true; }
  // Ends a pause; the time spent paused never reaches the game.
  void Resume();
  bool paused() const { return paused_; }

 private:
  double lastMs_ = 0;
  bool hasLast_ = false;  // false until the first frame and again after a pause
  bool paused_ = false;
};

}  // namespace app

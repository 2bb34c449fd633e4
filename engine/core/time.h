#pragma once
// Frame time as the game sees it. Inside a fixed step, deltaTime is the fixed step.

namespace engine {

struct TimeState {
  float deltaTime = 0;          // scaled; the fixed step while a fixed step runs
  float unscaledDeltaTime = 0;  // of the frame
  float frameDeltaTime = 0;     // scaled, of the frame
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.3333f;
  float timeScale = 1.0f;
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;
  double fixedTime = 0;
  long frameCount = 0;
  bool inFixedTimeStep = false;
};

struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float s);
  static float time();
  static long frameCount();
  static bool inFixedTimeStep();
};

}  // namespace engine

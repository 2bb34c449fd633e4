#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/debug.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine() : previous_(g_current) {
  g_current = this;
  scene_ = std::make_unique<Scene>();
}

Engine::~Engine() {
  scene_.reset();  // components still reach the subsystems while they are torn down
  order_.clear();
  subsystems_.clear();
  g_current = previous_;
}

Engine& Engine::Current() {
  // Kept in release builds too: without an engine there is nothing sound to return.
  if (!g_current) AssertFail("g_current", "no engine: construct an engine::Engine first", __FILE__, __LINE__);
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::Phase(void (Subsystem::*fn)()) {
  for (std::size_t i = 0; i < order_.size(); ++i) (order_[i]->*fn)();
}

void Engine::Tick(float dt) {
  if (!(dt >= 0)) dt = 0;  // also rejects NaN
  TimeState& t = time_;
  float capped = std::min(dt, t.maximumDeltaTime);
  t.unscaledDeltaTime = dt;
  t.frameDeltaTime = capped * t.timeScale;
  t.deltaTime = t.frameDeltaTime;
  t.unscaledTime += dt;
  ++t.frameCount;

  if (frameHook_) frameHook_(dt);
  Phase(&Subsystem::FrameBegin);

  Scene& s = *scene_;
  s.RunStarts();
  accumulator_ += capped * t.timeScale;
  if (t.fixedDeltaTime > 0) {
    // A small tolerance keeps 0.06 s from running 2 steps because of float rounding.
    while (accumulator_ + 1e-6f >= t.fixedDeltaTime) {
      accumulator_ -= t.fixedDeltaTime;
      t.inFixedTimeStep = true;
      t.deltaTime = t.fixedDeltaTime;
      t.fixedTime += t.fixedDeltaTime;
      s.ForEachBehaviour("FixedUpdate", &Behaviour::FixedUpdate);
      Phase(&Subsystem::PhysicsStep);
      t.inFixedTimeStep = false;
      t.deltaTime = t.frameDeltaTime;
      s.RunStarts();
    }
    if (accumulator_ < 0) accumulator_ = 0;
  }
  t.time += t.frameDeltaTime;
  s.RunStarts();
  s.ForEachBehaviour("Update", &Behaviour::Update);
  s.RunTasks(t.frameDeltaTime);
  Phase(&Subsystem::AfterUpdate);
  Phase(&Subsystem::Animate);
  s.ForEachBehaviour("LateUpdate", &Behaviour::LateUpdate);
  Phase(&Subsystem::AfterLateUpdate);
  s.FlushDestroys();
}

void Engine::UnloadScene() {
  scene_->UnloadObjects();
  Phase(&Subsystem::SceneCleared);
}

// --- Time facade ---
float Time::deltaTime() { return Engine::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
void Time::SetTimeScale(float s) { Engine::Current().time().timeScale = (s >= 0 && s < 100.0f) ? s : 1.0f; }
float Time::time() { return static_cast<float>(Engine::Current().time().time); }
long Time::frameCount() { return Engine::Current().time().frameCount; }
bool Time::inFixedTimeStep() { return Engine::Current().time().inFixedTimeStep; }

}  // namespace engine

#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/debug.h"

namespace engine {
Engine::Engine() : Engine(EngineDef{}) {}

Engine::Engine(EngineDef def)
    : previous_(current_),
      storage_(def.storage ? std::move(def.storage) : std::make_shared<MemoryStorage>()),
      clock_(def.clock ? std::move(def.clock) : std::make_shared<FixedClock>()),
      renderSink_(std::move(def.renderSink)),
      assetsPath_(std::move(def.assetsPath)),
      persistentDataPath_(std::move(def.persistentDataPath)) {
  current_ = this;
  scene_ = std::make_unique<Scene>();
}

Engine::~Engine() {
  // Components still reach the subsystems and services while they are torn down, and services
  // may log or reach the engine from their destructors, so all of it goes while this is current.
  scene_.reset();
  for (auto& s : subsystems_) s.reset();
  while (!services_.empty()) {
    // Out of the index first: a service asked for while another goes is found, or made again
    // (and goes next), never read from a slot already freed.
    const std::size_t last = services_.size() - 1;
    ClearServiceCache();
    std::erase_if(serviceIndex_, [last](const auto& entry) { return entry.second == last; });
    std::unique_ptr<EngineService> doomed = std::move(services_.back());
    services_.pop_back();
    doomed.reset();
  }
  serviceIndex_.clear();
  current_ = previous_;
}

EngineService* Engine::FindOrMakeService(const void* key, std::unique_ptr<EngineService> (*make)()) {
  EngineService* service = nullptr;
  if (auto it = serviceIndex_.find(key); it != serviceIndex_.end()) {
    service = services_[it->second].get();
  } else {
    if (!make) return nullptr;
    // Made before it is listed: a service whose constructor asks for others lists them first.
    std::unique_ptr<EngineService> made = make();
    service = made.get();
    service->serviceKey_ = key;
    services_.push_back(std::move(made));
    serviceIndex_.emplace(key, services_.size() - 1);
  }
  serviceCache_[ServiceCacheSlot(key)].store(service, std::memory_order_release);
  return service;
}

void Engine::NoEngine() {
  AssertFail("current engine", "no engine: construct an engine::Engine first", __FILE__, __LINE__);
}

void Engine::Phase(FramePhase phase) {
  void (Subsystem::*fn)() = nullptr;
  switch (phase) {
    case FramePhase::FrameBegin: fn = &Subsystem::FrameBegin; break;
    case FramePhase::PhysicsStep: fn = &Subsystem::PhysicsStep; break;
    case FramePhase::AfterUpdate: fn = &Subsystem::AfterUpdate; break;
    case FramePhase::Animate: fn = &Subsystem::Animate; break;
    case FramePhase::AfterLateUpdate: fn = &Subsystem::AfterLateUpdate; break;
    case FramePhase::SceneCleared: fn = &Subsystem::SceneCleared; break;
  }
  for (const PhaseRow& row : kFrameOrder) {
    if (row.phase != phase) continue;
    for (SubsystemSlot slot : row.slots)
      if (Subsystem* s = subsystems_[static_cast<std::size_t>(slot)].get()) (s->*fn)();
  }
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
  Phase(FramePhase::FrameBegin);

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
      Phase(FramePhase::PhysicsStep);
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
  Phase(FramePhase::AfterUpdate);
  Phase(FramePhase::Animate);
  s.ForEachBehaviour("LateUpdate", &Behaviour::LateUpdate);
  Phase(FramePhase::AfterLateUpdate);
  s.FlushDestroys();
  // The renderer reads the frame's final state; it never writes to the scene.
  if (renderSink_) renderSink_->RenderFrame(s);
}

void Engine::UnloadScene() {
  scene_->UnloadObjects();
  Phase(FramePhase::SceneCleared);
}

void Engine::ResetScene() {
  scene_.reset();
  scene_ = std::make_unique<Scene>();
  Phase(FramePhase::SceneCleared);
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

#pragma once
// One engine instance runs the frame: the scene, time, randomness and the service subsystems
// (physics, tweens, animators, ...). Constructing an Engine makes it current; the static
// facades (Time, Random, Scene::Current, Physics, ...) act on the current engine.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/fault.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

// A service module's hooks into the frame. Each phase is called on every subsystem in the
// order the subsystems were created.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void FrameBegin() {}      // before anything else of the frame (input)
  virtual void PhysicsStep() {}     // inside each fixed step, after every FixedUpdate
  virtual void AfterUpdate() {}     // after every Update and the timed tasks (tweens)
  virtual void Animate() {}         // after the tweens (animators)
  virtual void AfterLateUpdate() {} // after every LateUpdate, before the deferred destroys
  virtual void SceneCleared() {}    // the scene was torn down
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  Scene& scene() { return *scene_; }
  TimeState& time() { return time_; }
  RandomStream& random() { return random_; }
  // Sites that have reported a fault (fault.h); each reports once per engine.
  FaultLog& faults() { return faults_; }

  // One frame of `dt` real seconds, in the engine's frame order.
  void Tick(float dt);
  // A scene load: destroys every root object not kept with DontDestroyOnLoad, then tells the
  // subsystems so that they drop what belonged to it (pending trigger pairs, target-less tweens).
  void UnloadScene();

  template <class S>
  S& Get() {
    auto it = subsystems_.find(std::type_index(typeid(S)));
    if (it != subsystems_.end()) return static_cast<S&>(*it->second);
    auto s = std::make_unique<S>();
    S& ref = *s;
    order_.push_back(s.get());
    subsystems_.emplace(std::type_index(typeid(S)), std::move(s));
    return ref;
  }
  template <class S>
  S* Find() {
    auto it = subsystems_.find(std::type_index(typeid(S)));
    return it == subsystems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  // Runs once per frame before the subsystems' FrameBegin (front ends pump SDK events here).
  void SetFrameHook(std::function<void(float unscaledDt)> fn) { frameHook_ = std::move(fn); }

  // Seconds of fixed steps not yet run.
  float fixedAccumulator() const { return accumulator_; }

 private:
  void Phase(void (Subsystem::*fn)());

  Engine* previous_;
  TimeState time_;
  RandomStream random_;
  FaultLog faults_;
  std::unordered_map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
  std::vector<Subsystem*> order_;
  std::unique_ptr<Scene> scene_;
  std::function<void(float)> frameHook_;
  float accumulator_ = 0;
};

}  // namespace engine

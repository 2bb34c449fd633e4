#pragma once
// One engine instance owns every piece of mutable engine state: the object slots, the scene, time,
// randomness, the frame's subsystems (physics, tweens, animators, ...), the services of modules
// without frame hooks (resource cache, prefs, ...) and the platform seams it was given.
// Constructing an Engine makes it current; the static facades (Time, Random, Scene::Current,
// Physics, PlayerPrefs, ...) act on the current engine. `Engine::Current()` is the only global.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/fault.h"
#include "engine/core/frame_order.h"
#include "engine/core/random.h"
#include "engine/core/render_sink.h"
#include "engine/core/scene.h"
#include "engine/core/storage.h"
#include "engine/core/time.h"

namespace engine {

// A module's hooks into the frame. The subsystem's type names its slot
// (`static constexpr SubsystemSlot kSlot`); kFrameOrder decides which phase calls which slot.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void FrameBegin() {}
  virtual void PhysicsStep() {}
  virtual void AfterUpdate() {}
  virtual void Animate() {}
  virtual void AfterLateUpdate() {}
  virtual void SceneCleared() {}
};

// Engine state of a module that has no frame hooks (caches, stores, SDK instances).
class EngineService {
 public:
  virtual ~EngineService() = default;

 private:
  friend class Engine;
  const void* serviceKey_ = nullptr;  // the engine's key for its type, set when it is made
};

// What an engine is built from. Null seams get the in-memory ones: storage in memory, a clock that
// stands still, no renderer.
// (Every member has an initialiser, so a designated initialiser may name only some of them.)
struct EngineDef {
  std::shared_ptr<Storage> storage{};
  std::shared_ptr<Clock> clock{};
  std::shared_ptr<RenderSink> renderSink{};  // called at the end of every Tick
  std::string assetsPath{};                  // empty: $LOCKDOWN_ASSETS_DIR, else the source tree's assets/
  std::string persistentDataPath{};          // empty: the platform default (see Application)
};

class Engine : public EngineCore {
 public:
  Engine();
  explicit Engine(EngineDef def);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current() {
    // Kept in release builds too: without an engine there is nothing sound to return.
    if (!current_) [[unlikely]] NoEngine();
    return static_cast<Engine&>(*current_);
  }
  static bool HasCurrent() { return current_ != nullptr; }

  Scene& scene() { return *scene_; }
  TimeState& time() { return time_; }
  RandomStream& random() { return random_; }
  // Sites that have reported a fault (fault.h); each reports once per engine.
  FaultLog& faults() { return faults_; }
  Storage& storage() { return *storage_; }
  Clock& clock() { return *clock_; }
  RenderSink* renderSink() { return renderSink_.get(); }
  void SetRenderSink(std::shared_ptr<RenderSink> sink) { renderSink_ = std::move(sink); }

  // Application facts of this engine (Application's facade reads them).
  std::string& assetsPath() { return assetsPath_; }
  std::string& persistentDataPath() { return persistentDataPath_; }
  std::string& versionOverride() { return versionOverride_; }
  // A new stamp for a transform whose world pose changed; stamps only grow.
  std::uint64_t NextTransformStamp() { return ++transformStamp_; }

  // One frame of `dt` real seconds, in kFrameOrder.
  void Tick(float dt);
  // A scene load: destroys every root object not kept with DontDestroyOnLoad, then tells the
  // subsystems so that they drop what belonged to it (pending trigger pairs, target-less tweens).
  void UnloadScene();
  // The end of a run: destroys every object, kept ones too, and leaves an empty scene.
  void ResetScene();

  // The subsystem in S's slot, created on first use. For the paths that add to a subsystem
  // (a collider registering); queries use Find, which never creates one.
  template <class S>
  S& Get() {
    auto& slot = subsystems_[static_cast<std::size_t>(S::kSlot)];
    if (!slot) slot = std::make_unique<S>();
    return static_cast<S&>(*slot);
  }
  template <class S>
  S* Find() {
    return static_cast<S*>(subsystems_[static_cast<std::size_t>(S::kSlot)].get());
  }

  // A module's service, created on first use; services go after the scene and the subsystems,
  // the last made first.
  // Game code asks for some services several times per runner and step, so the key is an
  // address per type (hashed as it stands), not the type's name.
  template <class T>
  T& Service() {
    const void* key = &kServiceKey<T>;
    if (EngineService* s = Cached(key)) return static_cast<T&>(*s);
    return static_cast<T&>(*FindOrMakeService(key, [] { return std::unique_ptr<EngineService>(std::make_unique<T>()); }));
  }
  template <class T>
  T* FindService() {
    const void* key = &kServiceKey<T>;
    if (EngineService* s = Cached(key)) return static_cast<T*>(s);
    return static_cast<T*>(FindOrMakeService(key, nullptr));
  }

  // Runs once per frame before FrameBegin (front ends pump SDK events here).
  void SetFrameHook(std::function<void(float unscaledDt)> fn) { frameHook_ = std::move(fn); }

  // Seconds of fixed steps not yet run.
  float fixedAccumulator() const { return accumulator_; }

 private:
  // One distinct address per service type: its key in serviceIndex_.
  template <class T>
  static constexpr char kServiceKey = 0;

  // The services last asked for, by a hash of their key: most lookups stop here. One word per
  // slot, the service naming its own key: SDK threads ask for services too (a reward arrives
  // off the main thread), and a slot written by two of them at once is never torn.
  static constexpr std::size_t kServiceCacheSlots = 16;
  static std::size_t ServiceCacheSlot(const void* key) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 60);
  }
  EngineService* Cached(const void* key) const {
    EngineService* s = serviceCache_[ServiceCacheSlot(key)].load(std::memory_order_acquire);
    return s && s->serviceKey_ == key ? s : nullptr;
  }
  void ClearServiceCache() {
    for (auto& slot : serviceCache_) slot.store(nullptr, std::memory_order_relaxed);
  }
  // The service under `key`; made with `make` when there is none (null `make`: the answer is null).
  EngineService* FindOrMakeService(const void* key, std::unique_ptr<EngineService> (*make)());

  [[noreturn]] static void NoEngine();
  void Phase(FramePhase phase);

  // The object slots live in the EngineCore base, which goes last: every object of the scene
  // and the services gives its slot back on the way out.
  EngineCore* previous_;
  TimeState time_;
  RandomStream random_;
  FaultLog faults_;
  std::shared_ptr<Storage> storage_;
  std::shared_ptr<Clock> clock_;
  std::shared_ptr<RenderSink> renderSink_;
  std::string assetsPath_, persistentDataPath_, versionOverride_;
  std::uint64_t transformStamp_ = 0;
  std::vector<std::unique_ptr<EngineService>> services_;
  std::unordered_map<const void*, std::size_t> serviceIndex_;
  std::array<std::atomic<EngineService*>, kServiceCacheSlots> serviceCache_{};
  std::array<std::unique_ptr<Subsystem>, kSubsystemSlots> subsystems_;
  std::unique_ptr<Scene> scene_;
  std::function<void(float)> frameHook_;
  float accumulator_ = 0;
};

}  // namespace engine

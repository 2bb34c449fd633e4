#pragma once
// The scene owns every GameObject. Destruction requested during a frame is deferred to its end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene& Current();  // the current engine's scene

  // A new root object, or a child of `parent`. Awake/OnEnable of components added to it run
  // as they are added (unless a template build is in progress).
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);

  // First active object with the tag, in creation order; null when there is none.
  Ref<GameObject> FindWithTag(std::string_view tag) const;
  std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag) const;
  // First active root object with the name.
  Ref<GameObject> Find(std::string_view name) const;

  // Deferred: takes effect at the end of the frame (or of the current tick when called
  // outside one). A component may be destroyed on its own; the Transform only with its object.
  void Destroy(Object* obj);
  void Destroy(const Ref<GameObject>& go) { Destroy(go.Get()); }
  // At once, with OnDisable/OnDestroy; for the engine, tools and tests.
  void DestroyImmediate(Object* obj);
  void FlushDestroys();
  void DontDestroyOnLoad(GameObject& go);
  // Destroys every root object not marked DontDestroyOnLoad, as a scene load does.
  void UnloadObjects();

  std::vector<Transform*> Roots() const;
  std::size_t ObjectCount() const;
  // Moves whenever an object is created, destroyed or reparented, or a component is attached or
  // removed: what a subtree holds can change only when this does, so a cache of it compares it.
  std::uint64_t structureVersion() const { return structure_; }

  // Template builds add whole trees before anything wakes.
  void BeginBuild() { ++building_; }
  void EndBuild() { --building_; }
  bool building() const { return building_ > 0; }

  // Wakes and enables the components of an active subtree that have not woken yet.
  void WakeSubtree(GameObject& go);

  // --- driven by the engine's frame ---
  void RunStarts();
  void ForEachBehaviour(const char* callback, void (Behaviour::*fn)());
  void RunTasks(float dt);

  TaskId AddTask(Behaviour& owner, float delay, std::function<void()> fn, float repeat);
  void StopTask(TaskId id);
  void StopTasksOf(const Behaviour& owner);

  // Calls fn inside the callback boundary: a MissingReference (or other exception) is logged
  // once per call site and swallowed.
  static void Guard(const std::string& site, const std::function<void()>& fn);
  static void Guard(const Component& c, const char* callback, const std::function<void()>& fn) {
    GuardCall(c, callback, fn);
  }
  // The same without wrapping `fn` in a std::function: the per-frame callbacks take this path.
  template <class F>
  static void GuardCall(const Component& c, const char* callback, F&& fn) {
    try {
      fn();
    } catch (const std::exception&) {
      ReportCurrentException(c, callback);
    }
  }
  // Logs the exception being handled, once per "Type.callback" site. Call only inside a catch.
  static void ReportCurrentException(const Component& c, const char* callback);

 private:
  friend class GameObject;
  friend class Transform;
  friend class Behaviour;
  void RegisterBehaviour(Behaviour* b) {
    b->sceneSlot_ = behaviours_.size();
    behaviours_.push_back(b);
    startsPending_ = true;
    passesStale_ = true;
  }
  void RebuildPasses();
  void DestroyObjectNow(GameObject* go);
  void DropBehaviour(Behaviour* b);
  void DestroyComponentNow(Component* c);
  void Compact();

  struct Task {
    TaskId id;
    Ref<Behaviour> owner;
    float remaining;
    float repeat;
    std::function<void()> fn;
  };

  // Creation order; null once destroyed. Each entry knows its index (sceneSlot_), so destroying
  // one costs the same however many there are; Compact renumbers.
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Handle> pendingDestroy_;
  std::unordered_set<std::uint32_t> dontDestroy_;
  std::vector<Task> tasks_;
  bool tasksStopped_ = false;  // some task has no function left: RunTasks drops them
  TaskId nextTask_ = 1;
  int building_ = 0;
  std::uint64_t structure_ = 0;
  bool dirty_ = false;
  // Set by whatever can make a behaviour due its Start (it is added, enabled, or its object is
  // activated or moved in the tree); RunStarts scans only then.
  bool startsPending_ = false;
  // Per pass (FixedUpdate, Update, LateUpdate) the behaviours whose type declares it, in
  // behaviours_ order; rebuilt at the next pass after a behaviour joins or leaves. A behaviour
  // that leaves during a pass is nulled in the lists at once.
  std::vector<Behaviour*> passes_[3];
  bool passesStale_ = true;
};

}  // namespace engine

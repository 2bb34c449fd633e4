/*
 * Owns the game objects and runs their behaviours, timed tasks and destruction. Destroy only
 * queues handles; FlushDestroys later tears them down through DestroyImmediate, which ends in
 * DestroyObjectNow or DestroyComponentNow. Teardown nulls slots in objects_, behaviours_ and
 * passes_ instead of erasing them, and Compact later closes the gaps and renumbers the slots. A
 * behaviour must have been through RunStarts before ForEachBehaviour will call it. Callbacks can
 * add or destroy things, so the loops fix their end beforehand and go through Guard or GuardCall,
 * which log a std::exception and carry on.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/fault.h"

namespace engine {

Scene::Scene() = default;

Scene::~Scene() {
  // Tear down with callbacks so that services (physics, tweens) drop what they hold. Indexed:
  // a teardown callback may still create objects, which then go the same way.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    // Only roots are started here; DestroyObjectNow takes their children along and leaves null
    // slots, so the indices hold during the loop.
    if (o && !o->transform().parent()) DestroyObjectNow(o);
  }
  objects_.clear();
}

Scene& Scene::Current() { return Engine::Current().scene(); }

// The returned reference survives later growth of objects_, since the vector holds pointers and
// not the objects themselves.
GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  ++structure_;
  GameObject& go = *objects_.back();
  go.sceneSlot_ = objects_.size() - 1;
  if (parent) {
    // A new object has no components to wake yet; only the parent link matters.
    go.transform_->parent_ = parent;
    // Linked by hand instead of through SetParent: there is no world pose to preserve. The link
    // must be in place before the two calls below, which bring the active state and the cached
    // world pose in line with the parent.
    parent->children_.push_back(go.transform_);
    go.RefreshActiveInHierarchy();
    go.transform_->InvalidateFrame();
  }
  return go;
}

Ref<GameObject> Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o && !o->pendingDestroy_ && o->tag() == tag && o->activeInHierarchy()) return Ref<GameObject>(o.get());
  return {};
}

std::vector<Ref<GameObject>> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<Ref<GameObject>> out;
  for (const auto& o : objects_)
    if (o && !o->pendingDestroy_ && o->tag() == tag && o->activeInHierarchy()) out.emplace_back(o.get());
  return out;
}

// Roots only, so activeSelf is enough: there is no ancestor to switch the object off.
Ref<GameObject> Scene::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o && !o->transform().parent() && o->name() == name && o->activeSelf()) return Ref<GameObject>(o.get());
  return {};
}

std::vector<Transform*> Scene::Roots() const {
  std::vector<Transform*> out;
  for (const auto& o : objects_)
    if (o && !o->transform().parent()) out.push_back(&o->transform());
  return out;
}

// Counts non-null slots, because objects_.size() includes destroyed entries until Compact runs.
std::size_t Scene::ObjectCount() const {
  return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o != nullptr; }));
}

// Refuses a Transform, ignores null and queues the rest. The mark on a GameObject hides it from
// the tag lookups at once, although it lives on until the flush.
void Scene::Destroy(Object* obj) {
  if (!obj) return;
  if (dynamic_cast<Transform*>(obj)) {
    auto& t = static_cast<Transform&>(*obj);
    ReportFault(t.gameObject().name(), "Destroy refused: the Transform of '" + t.gameObject().name() +
                                           "' goes only with its GameObject; destroy the object", LogLevel::Error);
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(obj)) go->pendingDestroy_ = true;
  // A handle is stored, not the pointer, because the object may be gone by the time of the flush;
  // DestroyImmediate ignores a handle that resolves to null.
  pendingDestroy_.push_back(obj->handle());
}

void Scene::DestroyImmediate(Object* obj) {
  if (!obj) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) DestroyObjectNow(go);
  else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c))
      ReportFault(c->gameObject().name(), "DestroyImmediate refused: the Transform of '" + c->gameObject().name() +
                                              "' goes only with its GameObject; destroy the object", LogLevel::Error);
    else DestroyComponentNow(c);
  }
}

void Scene::FlushDestroys() {
  // Destroy callbacks may request more destroys; they are handled in the same flush.
  while (!pendingDestroy_.empty()) {
    std::vector<Handle> batch;
    // Swapping leaves pendingDestroy_ free for callbacks to append to while this batch is walked;
    // the outer loop then picks up what they added.
    batch.swap(pendingDestroy_);
    for (Handle h : batch) DestroyImmediate(Object::Resolve(h));
  }
  Compact();
}

void Scene::DestroyComponentNow(Component* c) {
  GameObject& go = c->gameObject();
  if (auto* b = c->AsBehaviour()) {
    // Disabled first, while the behaviour is still registered and its object is intact; only then
    // do its tasks and list slots go.
    b->SetEnabledState(false);
    StopTasksOf(*b);
    DropBehaviour(b);
  }
  if (c->awoken_) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
  auto& comps = go.components_;
  auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
  // Erasing the owning pointer frees the component, so `c` must not be used after this line.
  if (it != comps.end()) comps.erase(it);
  ++structure_;
  dirty_ = true;
}

void Scene::DropBehaviour(Behaviour* b) {
  for (int k = 0; k < 3; ++k) {
    std::vector<Behaviour*>& list = passes_[k];
    // The slot alone proves nothing, as the lists may be out of date or the behaviour may not
    // belong to this pass; the entry is cleared only if it really is this behaviour.
    if (b->passSlot_[k] < list.size() && list[b->passSlot_[k]] == b) list[b->passSlot_[k]] = nullptr;
  }
  passesStale_ = true;
  LD_ASSERT(b->sceneSlot_ < behaviours_.size() && behaviours_[b->sceneSlot_] == b, "behaviour slot out of date");
  if (b->sceneSlot_ < behaviours_.size() && behaviours_[b->sceneSlot_] == b) behaviours_[b->sceneSlot_] = nullptr;
}

void Scene::DestroyObjectNow(GameObject* go) {
  // Children first, so that each object's own callbacks still see a valid parent chain. Last
  // child first: each then leaves its parent's list from the end, which keeps tearing down a
  // wide tree linear, and the list never holds a child already gone.
  std::vector<Transform*> kids = go->transform().children();
  // Walks a copy, since each child's DetachFromParent erases it from the live list.
  for (auto k = kids.rbegin(); k != kids.rend(); ++k) DestroyObjectNow(&(*k)->gameObject());

  // Read before anything is disabled or detached.
  bool wasActive = go->activeInHierarchy();
  for (std::size_t i = go->components_.size(); i-- > 0;) {
    // A disable callback may remove components. With four, if the call at index 3 leaves two,
    // index 2 is skipped and the loop resumes at 1.
    if (i >= go->components_.size()) continue;
    Component* c = go->components_[i].get();
    if (auto* b = c->AsBehaviour()) {
      if (wasActive) b->SetEnabledState(false);
      StopTasksOf(*b);
    }
  }
  for (std::size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    // A separate sweep, so OnDestroy runs only after the disabling above is done for the whole
    // object. A component that never woke gets no OnDestroy.
    if (c->awoken_ && !dynamic_cast<Transform*>(c)) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
  }
  for (auto& c : go->components_)
    if (auto* b = c->AsBehaviour()) DropBehaviour(b);
  go->transform().DetachFromParent();
  // Forgotten here so that a later object given the same index is not spared by UnloadObjects.
  dontDestroy_.erase(go->handle().index);
  LD_ASSERT(go->sceneSlot_ < objects_.size() && objects_[go->sceneSlot_].get() == go, "object slot out of date");
  // Frees the object; nothing below may touch `go`.
  if (go->sceneSlot_ < objects_.size() && objects_[go->sceneSlot_].get() == go) objects_[go->sceneSlot_].reset();
  ++structure_;
  dirty_ = true;
}

// Removes the null slots and renumbers the rest: [A, null, C] becomes [A, C], and C's sceneSlot_
// goes from 2 to 1. Without the renumbering, the slot checks at destruction would miss their
// entry.
void Scene::Compact() {
  if (!dirty_) return;
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneSlot_ = i;
  for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->sceneSlot_ = i;
  passesStale_ = true;
  dirty_ = false;
}

// Marks the root, because UnloadObjects tests roots only; marking a child therefore keeps its
// whole tree.
void Scene::DontDestroyOnLoad(GameObject& go) { dontDestroy_.insert(go.transform().root().gameObject().handle().index); }

void Scene::UnloadObjects() {
  // Collected first, since teardown callbacks may add to objects_ and upset a loop over it. Roots
  // those callbacks create are not on the list and stay.
  std::vector<GameObject*> doomed;
  for (auto& o : objects_)
    if (o && !o->transform().parent() && !dontDestroy_.count(o->handle().index)) doomed.push_back(o.get());
  for (GameObject* g : doomed) DestroyObjectNow(g);
  Compact();
}

void Scene::WakeSubtree(GameObject& go) {
  if (!go.activeInHierarchy()) return;
  go.PropagateActivation(true);
}

void Scene::RunStarts() {
  if (!startsPending_) return;
  startsPending_ = false;  // a Start that makes another behaviour due sets it again
  // Behaviours registered by a Start lie beyond this count and wait for the next call.
  std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && !b->started_ && b->enabledCalled_ && b->isActiveAndEnabled()) {
      // Set before the call, so a Start that throws is not run again.
      b->started_ = true;
      GuardCall(*b, "Start", [b] { b->Start(); });
    }
  }
}

void Scene::RebuildPasses() {
  for (auto& list : passes_) list.clear();
  for (Behaviour* b : behaviours_) {
    if (!b) continue;
    for (int k = 0; k < 3; ++k) {
      // Bit k of the mask selects list k: a mask of 5 puts the behaviour in FixedUpdate (0) and
      // LateUpdate (2).
      if (!((b->passes_ >> k) & 1)) continue;
      b->passSlot_[k] = static_cast<std::uint32_t>(passes_[k].size());
      passes_[k].push_back(b);
    }
  }
  passesStale_ = false;
}

void Scene::ForEachBehaviour(const char* callback, void (Behaviour::*fn)()) {
  // Any other callback gets -1 and walks all of behaviours_ instead of a pass list.
  const int pass = fn == &Behaviour::FixedUpdate ? 0 : fn == &Behaviour::Update ? 1 : fn == &Behaviour::LateUpdate ? 2 : -1;
  if (pass >= 0 && passesStale_) RebuildPasses();
  // Behaviours added during the pass wait for the next one (after their Start).
  const std::vector<Behaviour*>& list = pass >= 0 ? passes_[pass] : behaviours_;
  std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (b && b->started_ && b->enabledCalled_ && b->enabled_ && b->gameObject().activeInHierarchy())
      GuardCall(*b, callback, [b, fn] { (b->*fn)(); });
  }
}

// A negative `repeat` makes a one-shot task; 0 or more runs it again until it is stopped.
TaskId Scene::AddTask(Behaviour& owner, float delay, std::function<void()> fn, float repeat) {
  TaskId id = nextTask_++;
  if (!fn) tasksStopped_ = true;
  tasks_.push_back({id, Ref<Behaviour>(owner), delay, repeat, std::move(fn)});
  return id;
}

void Scene::StopTask(TaskId id) {
  for (auto& t : tasks_)
    if (t.id == id && t.fn) {
      // Cleared, not erased, because a running task may call this while RunTasks walks the vector
      // by index.
      t.fn = nullptr;
      tasksStopped_ = true;
    }
}

void Scene::StopTasksOf(const Behaviour& owner) {
  for (auto& t : tasks_)
    if (t.fn && t.owner.Get() == &owner) {
      t.fn = nullptr;
      tasksStopped_ = true;
    }
}

void Scene::RunTasks(float dt) {
  // Tasks added during this call are beyond the count, so their delay starts running down at the
  // next one.
  std::size_t n = tasks_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!tasks_[i].fn) continue;
    tasks_[i].remaining -= dt;
    if (tasks_[i].remaining > 0) continue;
    // Destroying a behaviour stops its tasks; the owner is looked up only when one is due, for
    // an owner that went some other way.
    Behaviour* owner = tasks_[i].owner.Get();
    if (!owner) {
      tasks_[i].fn = nullptr;
      tasksStopped_ = true;
      continue;
    }
    std::function<void()> fn = tasks_[i].fn;  // the task may stop itself or add tasks
    // Adding to the remainder keeps the rhythm: 0.05 left, a dt of 0.12 and a repeat of 0.1 leave
    // 0.03. A task fires at most once per call, however large dt is.
    if (tasks_[i].repeat >= 0) tasks_[i].remaining += std::max(tasks_[i].repeat, 0.0f);
    else {
      tasks_[i].fn = nullptr;
      tasksStopped_ = true;
    }
    // Runs after the rescheduling above, so a task that stops itself stays stopped.
    Guard(*owner, "task", fn);
  }
  if (!tasksStopped_) return;
  tasksStopped_ = false;
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.fn; }), tasks_.end());
}

namespace {
// Logs the exception being handled, once per site; `where` names the object for the reader.
void ReportOnce(const std::string& site, const std::string& where) {
  // Checked first, so a callback failing every frame does not build its message again.
  if (Engine::HasCurrent() && Engine::Current().faults().Seen(site)) return;
  try {
    // Rethrows the exception the caller is handling to recover its type, hence valid only inside a
    // catch.
    throw;
  } catch (const MissingReference& e) {
    ReportFaultOnce(site, "MissingReference in " + site + where + ": " + e.what(), LogLevel::Error);
  } catch (const std::exception& e) {
    ReportFaultOnce(site, "exception in " + site + where + ": " + e.what(), LogLevel::Error);
  }
}
}  // namespace

void Scene::Guard(const std::string& site, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception&) {
    ReportOnce(site, "");
  }
}

void Scene::ReportCurrentException(const Component& c, const char* callback) {
  // Strings are built only on failure, so the guarded fast path costs nothing.
  ReportOnce(c.TypeName() + "." + callback, " on '" + c.gameObject().name() + "'");
}

}  // namespace engine

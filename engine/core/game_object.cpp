/*
 * Decides which Awake, OnEnable and OnDisable calls run when an active flag, an enabled flag or a
 * component list changes. SetActive first settles the cached hierarchy flags of the subtree, then
 * PropagateActivation walks it and runs the callbacks. SetEnabledState remembers the last state it
 * announced, so the paths that lead to it can overlap without repeating a callback. While the
 * scene is building, Attach and SetActive record state but run no callbacks.
 */
#include "engine/core/game_object.h"

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/fault.h"
#include "engine/core/scene.h"

namespace engine {

// --- Component / Behaviour ---

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject().activeInHierarchy();
}

void Behaviour::SetEnabledState(bool on) {
  // Compares with the last callback sent, not with enabled_: a behaviour already disabled gets no
  // second OnDisable when its object is deactivated.
  if (on == enabledCalled_) return;
  // Recorded before the callback, so a nested request for the same state returns above instead of
  // recursing.
  enabledCalled_ = on;
  if (on) gameObject().scene().startsPending_ = true;
  if (on) Scene::Guard(*this, "OnEnable", [this] { OnEnable(); });
  else Scene::Guard(*this, "OnDisable", [this] { OnDisable(); });
}

void Behaviour::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  gameObject().scene().startsPending_ = true;
  // Components of inactive or not yet woken objects get OnEnable when they wake.
  if (gameObject().activeInHierarchy() && awokenState()) SetEnabledState(e);
}

TaskId Behaviour::StartTask(float delay, std::function<void()> fn, float repeat) {
  // Only the object's activity counts, so a disabled behaviour on an active object can still start
  // tasks.
  if (!gameObject().activeInHierarchy()) {
    ReportFault(gameObject().name(), "StartTask refused: '" + gameObject().name() +
                                         "' is inactive; start the task once it is active (OnEnable)");
    return 0;
  }
  return gameObject().scene().AddTask(*this, delay, std::move(fn), repeat);
}
void Behaviour::StopTask(TaskId id) { gameObject().scene().StopTask(id); }
void Behaviour::StopAllTasks() { gameObject().scene().StopTasksOf(*this); }

// --- GameObject ---

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  // Added directly, without Attach, so the Transform is component 0 and gets no Awake here.
  // components_ owns it; transform_ only points to it.
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->owner_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveInHierarchy() {
  const Transform* p = transform_->parent();
  // Reads the parent's cached flag, so parents must be refreshed before children. A child that is
  // off by itself stays false when its parent turns on, and its subtree is not visited.
  const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // the subtree already agrees with this object
  activeInHierarchy_ = now;
  for (Transform* child : transform_->children()) child->gameObject().RefreshActiveInHierarchy();
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  // Set before registration and Awake, since a component reaches its object through owner_.
  c->owner_ = this;
  components_.push_back(std::move(c));
  ++scene_->structure_;
  if (auto* b = ref.AsBehaviour()) scene_->RegisterBehaviour(b);
  if (!scene_->building() && activeInHierarchy()) {
    // Marked before the call, so a SetActive made inside Awake cannot wake the component twice.
    ref.awoken_ = true;
    Scene::Guard(ref, "Awake", [&ref] { ref.Awake(); });
    // enabled() is read after Awake, so a behaviour that disables itself there gets no OnEnable
    // from this line.
    if (auto* b = ref.AsBehaviour(); b && b->enabled()) b->SetEnabledState(true);
  }
  return ref;
}

void GameObject::WakeAndEnable() {
  // Indexed: a callback may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->awoken_) {
      c->awoken_ = true;
      Scene::Guard(*c, "Awake", [c] { c->Awake(); });
    }
    // Awake may have changed the list, so the index is tested and the component fetched again.
    if (i >= components_.size()) break;
    if (auto* b = components_[i]->AsBehaviour(); b && b->enabled() && activeInHierarchy())
      b->SetEnabledState(true);
  }
}

void GameObject::PropagateActivation(bool nowActive) {
  if (nowActive) {
    // Tested again at each level, because an earlier callback of this walk may have switched the
    // object off.
    if (!activeSelf_ || !activeInHierarchy()) return;
    WakeAndEnable();
    // Copy: a callback may reparent children.
    std::vector<Transform*> kids = transform_->children();
    for (Transform* k : kids)
      if (k->gameObject().activeSelf_) k->gameObject().PropagateActivation(true);
  } else {
    // Indexed: OnDisable may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      if (auto* b = components_[i]->AsBehaviour()) {
        b->SetEnabledState(false);
        // Runs for disabled behaviours too, as they may own tasks.
        scene_->StopTasksOf(*b);
      }
    }
    std::vector<Transform*> kids = transform_->children();
    for (Transform* k : kids)
      if (k->gameObject().activeSelf_) k->gameObject().PropagateActivation(false);
  }
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  bool parentActive = !transform_->parent() || transform_->parent()->gameObject().activeInHierarchy();
  activeSelf_ = active;
  // Must precede the callbacks: inside OnDisable the object already reads as inactive, and
  // StartTask refuses.
  RefreshActiveInHierarchy();
  scene_->startsPending_ = true;
  if (!parentActive) return;  // the hierarchy state does not change
  if (scene_->building()) return;  // the loader wakes the finished tree
  PropagateActivation(active);
}

Ref<GameObject> GameObject::FindWithTag(std::string_view tag) { return Scene::Current().FindWithTag(tag); }

Ref<GameObject> GameObject::Create(std::string name, Transform* parent) {
  return Ref<GameObject>(Scene::Current().CreateGameObject(std::move(name), parent));
}

}  // namespace engine

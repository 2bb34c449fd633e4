/*
 * Steps each registered animator once per Animate pass and routes animation events to handlers
 * grouped by target object. An animator stores its own index into the list, so whatever moves an
 * entry must also rewrite its slot_. During a pass a removal just nulls the entry, and the gaps
 * are closed once the pass ends. Handlers whose owner is gone are dropped when an event is
 * dispatched to their object, or by a sweep that registration triggers.
 */
#include "engine/anim/animator_system.h"

#include <algorithm>

#include "engine/anim/text_key.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

AnimatorSystem& AnimatorSystem::Current() { return Engine::Current().Get<AnimatorSystem>(); }

void AnimatorSystem::Register(Animator& a) {
  if (a.system_) return;
  a.system_ = this;
  a.slot_ = animators_.size();
  animators_.push_back(&a);
}

void AnimatorSystem::Unregister(Animator& a) {
  if (a.system_ != this) return;
  if (a.slot_ < animators_.size() && animators_[a.slot_] == &a) {
    if (stepping_) {
      animators_[a.slot_] = nullptr;  // compacted after the pass
      holes_ = true;
    } else {
      // Swap-remove keeps unregistering O(1); stepping order is registration order only
      // until the first removal, which nothing relies on.
      Animator* last = animators_.back();
      // When the animator is itself the last entry this assigns it to itself, and pop_back still
      // removes it.
      animators_[a.slot_] = last;
      last->slot_ = a.slot_;
      animators_.pop_back();
    }
  }
  a.system_ = nullptr;
}

std::size_t AnimatorSystem::animatorCount() const {
  return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::Animate() {
  const float dt = Time::deltaTime();
  stepping_ = true;
  // Animators enabled by an event handler wait for the next frame.
  const std::size_t n = animators_.size();
  // By index, because a Step that registers an animator may grow the vector and move its storage.
  for (std::size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]) a->Step(dt);
  stepping_ = false;
  if (!holes_) return;
  holes_ = false;
  std::size_t w = 0;
  // Closes the gaps in order: A, null, C becomes A, C, and C's slot_ goes from 2 to 1. The loop
  // runs to the current size, not n, so animators added during the pass are kept.
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    if (!animators_[i]) continue;
    animators_[w] = animators_[i];
    animators_[w]->slot_ = w;
    ++w;
  }
  animators_.resize(w);
}

void AnimatorSystem::SceneCleared() {
  handlers_.clear();
  registrationsSincePrune_ = 0;
}

void AnimatorSystem::RegisterHandler(const GameObject& target, Behaviour& owner, std::string functionName,
                                     Animator::EventHandler fn) {
  // Sweeps on every 256th registration, and before the list below is looked up, since the sweep
  // may erase map entries.
  if (++registrationsSincePrune_ >= 256) Prune();
  auto& list = handlers_[Key(target)];
  for (Handler& h : list) {
    // The same owner and name replaces the function, so one event does not call that owner twice.
    if (h.owner.Get() == &owner && h.functionName == functionName) {
      h.fn = std::move(fn);
      return;
    }
  }
  list.push_back(Handler{Ref<Behaviour>(owner), std::move(functionName), std::move(fn)});
}

// Handlers are keyed by target, not owner, so every list is searched. An empty name drops all of
// the owner's handlers. Lists left empty stay until Prune erases them.
void AnimatorSystem::UnregisterHandlers(const Behaviour& owner, std::string_view functionName) {
  for (auto& [key, list] : handlers_)
    std::erase_if(list, [&](const Handler& h) {
      return h.owner.Get() == &owner && (functionName.empty() || h.functionName == functionName);
    });
}

void AnimatorSystem::Prune() {
  registrationsSincePrune_ = 0;
  for (auto it = handlers_.begin(); it != handlers_.end();) {
    std::erase_if(it->second, [](const Handler& h) { return !h.owner; });
    it = it->second.empty() ? handlers_.erase(it) : std::next(it);
  }
}

bool AnimatorSystem::Dispatch(const GameObject& target, const AnimationEvent& ev) {
  const std::uint64_t key = Key(target);
  auto it = handlers_.find(key);
  if (it == handlers_.end()) return false;
  // Handlers of destroyed owners count as never registered.
  std::erase_if(it->second, [](const Handler& h) { return !h.owner; });
  bool known = false;
  // By index, finding the list again after each call: a handler may register or drop handlers.
  const std::vector<Handler>* list = &it->second;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Handler& h = (*list)[i];
    if (!SameText(h.functionName, ev.functionName)) continue;
    // Set before the enabled check, so a handler whose owner is disabled still counts as
    // registered.
    known = true;
    Behaviour* owner = h.owner.Get();
    if (!owner || !owner->isActiveAndEnabled() || !h.fn) continue;
    Animator::EventHandler fn = h.fn;  // the handler may replace itself while it runs
    Scene::GuardCall(*owner, ev.functionName.c_str(), [&fn, &ev] { fn(ev); });
    auto cur = handlers_.find(key);
    if (cur == handlers_.end()) break;
    list = &cur->second;
  }
  return known;
}

bool AnimatorSystem::FirstWarning(const AnimatorController* controller, char kind, std::string_view name) {
  auto& set = warned_[{controller, kind}];
  if (set.find(name) != set.end()) return false;
  set.emplace(name);
  return true;
}

}  // namespace engine

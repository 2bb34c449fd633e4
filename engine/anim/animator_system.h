#pragma once
// Steps every enabled Animator in the Animate phase, and keeps the animation-event handlers
// registered per object and the names already warned about.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

namespace engine {

class AnimatorSystem final : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Animators;
  // The current engine's system (made on first use).
  static AnimatorSystem& Current();

  void Animate() override;
  void SceneCleared() override;

  // Handlers of events fired by animators on `target`; see Animator::RegisterEvent.
  void RegisterHandler(const GameObject& target, Behaviour& owner, std::string functionName,
                       Animator::EventHandler fn);
  void UnregisterHandlers(const Behaviour& owner, std::string_view functionName = {});
  // Calls every live, enabled handler of the event's function on `target`, each inside the
  // engine's callback guard. False when no handler of that name is registered at all.
  bool Dispatch(const GameObject& target, const AnimationEvent& ev);

  // True the first time a (controller, kind, name) triple is seen: the caller logs then.
  bool FirstWarning(const AnimatorController* controller, char kind, std::string_view name);

  std::size_t animatorCount() const;  // registered, for tests and stats

 private:
  friend class Animator;
  void Register(Animator& a);
  void Unregister(Animator& a);
  void Prune();

  struct Handler {
    Ref<Behaviour> owner;
    std::string functionName;
    Animator::EventHandler fn;
  };
  static std::uint64_t Key(const GameObject& go) {
    return (static_cast<std::uint64_t>(go.handle().index) << 32) | go.handle().generation;
  }

  std::vector<Animator*> animators_;  // null slots while stepping; compacted after
  bool stepping_ = false;
  bool holes_ = false;  // some slot was nulled while stepping
  std::unordered_map<std::uint64_t, std::vector<Handler>> handlers_;
  std::size_t registrationsSincePrune_ = 0;
  // Names warned about, per controller and kind ('p'arameter, 's'tate, 'l'ayer, 'e'vent, 'c'lip).
  std::map<std::pair<const AnimatorController*, char>, std::set<std::string, std::less<>>> warned_;
};

}  // namespace engine

#pragma once
// The Animator component: runs an AnimatorController on its object. Bools drive the
// transitions, Play switches states directly, clip events call handlers that behaviours register
// by function name. State time advances in the engine's Animate phase (after the tweens, before
// LateUpdate) with the frame's scaled time × speed × the state's speed.
//
// Names the controller lacks (parameters, states, layers, event functions) are ignored with one
// warning per name, as the commercial engine does; game code does not need to check them.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_mark.h"
#include "engine/anim/text_key.h"
#include "engine/core/component.h"

namespace engine {

class AnimatorSystem;

// A snapshot of one layer's current state. Holds the controller alive, so it stays valid after
// the animator changes or dies.
struct AnimatorStateInfo {
  // True for the state's own name or its full path "Layer.State".
  bool IsName(std::string_view stateName) const;
  // Empty when the layer has no current state.
  std::string_view name() const;

  // Time in the state divided by its length: grows past 1 on a looping state (the integer part
  // counts the loops), stays at 1 once a non-looping state has ended. 0 with no state.
  float normalizedTime = 0;
  float length = 0;  // seconds of the state's clip at speed 1 (1 for an empty state); 0 with no state
  float speed = 0;   // the state's own speed factor
  bool loop = false;

 private:
  friend class Animator;
  std::shared_ptr<const AnimatorController> controller_;
  int layer_ = -1;
  int state_ = -1;
};

class Animator : public Behaviour {
 public:
  // Called with the event being fired; it may change this animator (SetBool, Play) freely.
  using EventHandler = std::function<void(const AnimationEvent&)>;

  Animator();
  ~Animator() override;

  // Null when the animator has none; every call is then a no-op (with one warning).
  const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // Restarts from the controller's defaults: parameters, default states at time 0. A controller
  // with broken indices (see AnimatorController::FindProblem) is refused with an error: none.
  void SetController(std::shared_ptr<const AnimatorController> controller);

  // Playback speed factor, 1 by default; 0 freezes state time and events. Negative or
  // non-finite values are taken as 0 (reverse playback is not supported).
  float speed() const { return speed_; }
  void SetSpeed(float s) {
    if (s >= 0 && s <= kMaxSpeed) [[likely]] speed_ = s;
    else SetUnsupportedSpeed(s);
  }

  void SetBool(std::string_view parameterName, bool value);
  bool GetBool(std::string_view parameterName) const;  // false for an unknown name
  // The bool's value into `value`, without a warning and without starting a runtime that is
  // due to reset: false when there is no such parameter or the runtime is not running.
  bool FindBool(std::string_view parameterName, bool* value) const;
  // Moves whenever a parameter changes value or the parameters are due to go back to the
  // controller's defaults (a new controller, or disabled): a caller that reads the same figure
  // as after its own SetBool knows the values are as that call left them.
  std::uint64_t parameterChanges() const { return parameterChanges_; }

  // Switches to the state at once, without a transition. Without a time, playing the state
  // that is already current in its layer does nothing (it is not restarted); otherwise the state
  // starts at 0. `layer` -1 means the first layer that has such a state.
  void Play(std::string_view stateName) { Play(stateName, -1); }
  void Play(std::string_view stateName, int layer);
  // Starts the state at `normalizedTime` (clip lengths; values past 1 count loops on a looping
  // state and are clamped to the end otherwise), even if it is already playing. Events up to
  // and including that time do not fire, except events at 0 when it starts at 0.
  void Play(std::string_view stateName, int layer, float normalizedTime);
  void Play(std::string_view stateName, std::string_view layerName, float normalizedTime);

  // An empty snapshot (IsName false, times 0) for a missing layer or controller.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The snapshot's IsName(stateName), and its normalizedTime into `normalizedTime` when that
  // holds, with the same warnings; for checks made every frame, which need no snapshot.
  bool CurrentStateIs(int layer, std::string_view stateName, float* normalizedTime = nullptr) const;
  int layerCount() const;
  // Index of the layer, or -1.
  int GetLayerIndex(std::string_view layerName) const;
  bool HasState(int layer, std::string_view stateName) const;

  // Adds an event to every clip of this animator's controller with that name. The controller
  // asset is shared and stays untouched: the event belongs to this animator only. `time` is in
  // seconds and clamped into the clip.
  void AddEvent(std::string_view clipName, float time, std::string functionName, std::string stringParameter = {});

  // Registers `fn` as the handler of `functionName` for events of animators on THIS animator's
  // object, owned by `owner`: it is dropped when the owner is destroyed, and skipped while the
  // owner is disabled or inactive. A second registration by the same owner and name replaces
  // the first. Same registry as AnimationEvents::Register.
  void RegisterEvent(Behaviour& owner, std::string functionName, EventHandler fn);

  // The Animate phase's step; `dt` is the frame's scaled time in seconds. Public for the
  // system and for tools; game code never calls it.
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;
  static constexpr float kMaxSpeed = 1e4f;
  [[gnu::cold, gnu::noinline]] void SetUnsupportedSpeed(float s);  // warns, then 0 or the most
  struct LayerRuntime {
    int state = -1;    // index in the layer, -1 when the layer has no states
    double time = 0;   // seconds into the state (already scaled by the state's speed)
    bool fresh = true; // entered since the last step: events at exactly 0 still fire
    // The current state's figures, read from the controller when the state is entered.
    bool loop = false;
    double length = 0;  // seconds
    double speed = 0;
    const std::vector<AnimationEvent>* events = nullptr;  // null for an empty state
    int clip = -1;
    // No transition can fire until the state or a parameter changes, or the state's time
    // reaches settledUntil: none held at the last try (with the parameters as they are in
    // settledBits/settledVersion), and the next exit time waited for is no earlier.
    bool settled = false;
    std::uint64_t settledBits = 0;
    std::uint64_t settledVersion = 0;
    double settledUntil = 0;  // seconds into the state
  };

  // Has a controller (initialising lazily); warns once when it has none.
  bool Ready() const {
    if (initialised_ && controller_) [[likely]] return true;
    return ReadySlow();
  }
  bool ReadySlow() const;
  void ResetRuntime() const;
  void IndexController() const;
  int ParameterIndex(std::string_view parameterName) const;  // the controller's index, or -1
  [[gnu::noinline]] int LongParameterIndex(std::string_view parameterName) const;  // past the keyed size
  // Kept out of the lookups' fast path: the message is built only here.
  [[gnu::cold, gnu::noinline]] void WarnUnknownParameter(std::string_view parameterName, const char* outcome) const;
  [[gnu::cold, gnu::noinline]] void WarnNoLayer(int layer, const char* outcome) const;
  void Enter(int layer, int state, double time);
  void CacheState(std::size_t layer) const;  // the current state's figures into its LayerRuntime
  static float NormalizedTime(const LayerRuntime& l) {
    double n = l.time / l.length;
    if (!l.loop && n > 1.0) n = 1.0;
    return static_cast<float>(n);
  }
  // Whether a transition may fire: false while the layer is settled on the same parameters.
  bool MayTransition(const LayerRuntime& l) const {
    return l.state >= 0 && !(l.settled && l.settledBits == paramBits_ && l.settledVersion == paramVersion_ &&
                             l.time < l.settledUntil);
  }
  void EvaluateTransitions(std::size_t layer);
  // This step's events of the layer's state between the two times, into pending_.
  void CollectEvents(const LayerRuntime& l, double from, double to, bool inclusive);
  // Calls the handlers of pending_, events of `clip`. False when the step must end: the animator was destroyed,
  // disabled or given another controller by a handler.
  bool FirePending(int clip);
  const std::vector<AnimationEvent>& EventsOf(int clip) const;
  int ResolveLayer(std::string_view stateName, int layer, int* state) const;
  bool ShouldWarn(char kind, std::string_view name) const;  // first time for this controller

  std::shared_ptr<const AnimatorController> controller_;
  float speed_ = 1;
  mutable bool initialised_ = false;  // runtime state matches the controller's defaults or later
  mutable std::vector<LayerRuntime> layers_;
  mutable std::vector<char> params_;  // one bool per controller parameter
  // The same values as bits for the first 64 parameters, and a count of changes to the others:
  // together they tell whether the parameters are back to where a layer settled.
  mutable std::uint64_t paramBits_ = 0;
  mutable std::uint64_t paramVersion_ = 0;
  mutable std::uint64_t parameterChanges_ = 0;
  // Made from the controller when the runtime resets, so a new controller gets new ones.
  // Per layer and state, the transitions that can leave it, in the order they are tried:
  // those from any state (less those into it), then its own.
  mutable std::vector<std::uint32_t> stateCandidates_;  // per layer then state: start in candidates_
  mutable std::vector<std::uint32_t> layerStates_;      // per layer: its first slot in stateCandidates_
  mutable std::vector<std::uint32_t> candidates_;       // transition indices
  // Parameters by a hash of their text's key (see TextKey in the source); chains through
  // parameterKeys_, whose keys settle most lookups without reading the names themselves.
  struct ParameterKey {
    TextKey key;
    int next = -1;
  };
  static constexpr std::size_t kParameterBuckets = 32;
  mutable std::array<int, kParameterBuckets> parameterBucket_{};
  mutable std::vector<ParameterKey> parameterKeys_;
  // Per clip: this animator's own copy of the clip's events once AddEvent touched it.
  // AddEvent makes a new list each time, so one being fired stays as it was.
  std::vector<std::shared_ptr<const std::vector<AnimationEvent>>> eventOverrides_;
  // The events of the current step, in the layer's list: the list is held while they fire.
  std::vector<const AnimationEvent*> pending_;
  mutable bool warnedNoController_ = false;
  AnimatorSystem* system_ = nullptr;  // set while registered for steps
  std::size_t slot_ = 0;               // index in the system's list while registered
};

// In the header, as the state queries below: the game sets its bools by literal name, whose key
// the compiler works out where it is called.
inline int Animator::ParameterIndex(std::string_view parameterName) const {
  if (parameterName.size() > kKeyedSize) [[unlikely]] return LongParameterIndex(parameterName);
  const TextKey k = KeyOf(parameterName);
  for (int i = parameterBucket_[TextBucket32(k)]; i >= 0;) {
    const ParameterKey& p = parameterKeys_[static_cast<std::size_t>(i)];
    if (p.key == k) return i;
    i = p.next;
  }
  return -1;
}

inline void Animator::SetBool(std::string_view parameterName, bool value) {
  if (!Ready()) return;
  const int i = ParameterIndex(parameterName);
  if (i < 0) [[unlikely]] {
    WarnUnknownParameter(parameterName, "ignored");
    return;
  }
  char& param = params_[static_cast<std::size_t>(i)];
  if (param == (value ? 1 : 0)) return;
  param = value ? 1 : 0;
  if (i < 64) paramBits_ ^= std::uint64_t{1} << i;
  else ++paramVersion_;
  ++parameterChanges_;
}

inline bool Animator::FindBool(std::string_view parameterName, bool* value) const {
  if (!initialised_ || !controller_) return false;
  const int i = ParameterIndex(parameterName);
  if (i < 0) return false;
  *value = params_[static_cast<std::size_t>(i)] != 0;
  return true;
}

// The state's own name or its full path "Layer.State".
inline bool IsStateName(const AnimatorLayer& layer, int state, std::string_view stateName) {
  const std::string& s = layer.states[static_cast<std::size_t>(state)].name;
  if (SameText(stateName, s)) return true;
  const std::string& l = layer.name;
  return stateName.size() == l.size() + 1 + s.size() && stateName[l.size()] == '.' &&
         SameText(stateName.substr(0, l.size()), l) && SameText(stateName.substr(l.size() + 1), s);
}

inline bool AnimatorStateInfo::IsName(std::string_view stateName) const {
  if (!controller_ || state_ < 0) return false;
  return IsStateName(controller_->layers[static_cast<std::size_t>(layer_)], state_, stateName);
}

// In the header, as IsName: the game asks them for every runner on every frame.
inline AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!Ready()) return info;
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) [[unlikely]] {
    WarnNoLayer(layer, "");
    return info;
  }
  const LayerRuntime& l = layers_[static_cast<std::size_t>(layer)];
  if (l.state < 0) return info;
  info.controller_ = controller_;
  info.layer_ = layer;
  info.state_ = l.state;
  info.normalizedTime = NormalizedTime(l);
  info.length = static_cast<float>(l.length);
  info.speed = static_cast<float>(l.speed);
  info.loop = l.loop;
  return info;
}

inline bool AnimatorMark::Holds(const Animator& a, const TextKey& what) const {
  return a.parameterChanges() == changes_ && a.handle() == animator_ && what == what_;
}

inline void AnimatorMark::Set(const Animator& a, const TextKey& what) {
  animator_ = a.handle();
  changes_ = a.parameterChanges();
  what_ = what;
}

inline bool Animator::CurrentStateIs(int layer, std::string_view stateName, float* normalizedTime) const {
  if (!Ready()) return false;
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) [[unlikely]] {
    WarnNoLayer(layer, "");
    return false;
  }
  const LayerRuntime& l = layers_[static_cast<std::size_t>(layer)];
  if (l.state < 0 || !IsStateName(controller_->layers[static_cast<std::size_t>(layer)], l.state, stateName))
    return false;
  if (normalizedTime) *normalizedTime = NormalizedTime(l);
  return true;
}

// Event handlers for the animators on a behaviour's own object.
struct AnimationEvents {
  // As Animator::RegisterEvent, on `owner`'s object; usable in Awake before the object's Animator
  // exists.
  static void Register(Behaviour& owner, std::string functionName, Animator::EventHandler fn);
  // Drops every handler of the owner (all objects), or only the one with that name.
  static void Unregister(const Behaviour& owner);
  static void Unregister(const Behaviour& owner, std::string_view functionName);
};

}  // namespace engine

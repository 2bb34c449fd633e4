#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/animator_system.h"
#include "engine/anim/text_key.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {

constexpr double kEmptyStateLength = 1.0;  // seconds, as the commercial engine's empty states
// A looping clip shorter than a frame passes its events many times per step; beyond this many
// passes in one step the earliest are skipped, so a tiny clip at a high speed cannot stall.
constexpr long long kMaxLoopPassesPerStep = 100;
constexpr float kMaxNormalizedTime = 1e6f;
constexpr double kExitTimeMargin = 1e-9;  // relative

double StateLength(const AnimatorController& c, const AnimatorState& s) {
  return s.clip >= 0 ? static_cast<double>(c.animationClips[static_cast<std::size_t>(s.clip)].length)
                     : kEmptyStateLength;
}

// Appended piecewise: GCC 12 misreports `"'" + std::string(s)` under -O2 (-Wrestrict).
std::string Quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  out += s;
  out += '\'';
  return out;
}

std::string LayerKey(int layer) {
  std::string out(1, '#');
  out += std::to_string(layer);
  return out;
}

}  // namespace

// --- AnimatorStateInfo ---

std::string_view AnimatorStateInfo::name() const {
  if (!controller_ || state_ < 0) return {};
  return controller_->layers[static_cast<std::size_t>(layer_)].states[static_cast<std::size_t>(state_)].name;
}

// --- Animator ---

Animator::Animator() = default;

Animator::~Animator() {
  if (system_) system_->Unregister(*this);
}

void Animator::OnEnable() { AnimatorSystem::Current().Register(*this); }

void Animator::OnDisable() {
  if (system_) system_->Unregister(*this);
  // A re-activated animator starts again from the controller's defaults.
  initialised_ = false;
  ++parameterChanges_;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  std::string where, why;
  if (controller && controller->FindProblem(&where, &why)) {
    // Only a controller built in code can get here: the parser refuses these.
    Debug::LogError("Animator on '" + gameObject().name() + "': controller '" + controller->name + "' refused (" +
                    where + ": " + why + ")");
    controller = nullptr;
  }
  controller_ = std::move(controller);
  eventOverrides_.clear();
  initialised_ = false;
  ++parameterChanges_;
  warnedNoController_ = false;
}

void Animator::SetUnsupportedSpeed(float s) {
  if (ShouldWarn('v', "speed"))
    Debug::LogWarning("Animator on '" + gameObject().name() + "': speed " + std::to_string(s) +
                      " is not supported (0.." + std::to_string(kMaxSpeed) + "); using " +
                      (s > kMaxSpeed ? std::to_string(kMaxSpeed) : std::string("0")));
  speed_ = s > kMaxSpeed ? kMaxSpeed : 0.0f;
}

bool Animator::ShouldWarn(char kind, std::string_view name) const {
  return AnimatorSystem::Current().FirstWarning(controller_.get(), kind, name);
}

bool Animator::ReadySlow() const {
  if (!controller_) {
    if (!warnedNoController_) {
      warnedNoController_ = true;
      Debug::LogWarning("Animator on '" + gameObject().name() + "' has no controller; call ignored");
    }
    return false;
  }
  if (!initialised_) ResetRuntime();
  return true;
}

void Animator::ResetRuntime() const {
  const AnimatorController& c = *controller_;
  params_.resize(c.parameters.size());
  paramBits_ = 0;
  for (std::size_t i = 0; i < c.parameters.size(); ++i) {
    params_[i] = c.parameters[i].defaultValue ? 1 : 0;
    if (i < 64 && params_[i]) paramBits_ |= std::uint64_t{1} << i;
  }
  layers_.assign(c.layers.size(), LayerRuntime{});
  for (std::size_t i = 0; i < c.layers.size(); ++i) {
    const AnimatorLayer& l = c.layers[i];
    layers_[i].state = l.states.empty() ? -1 : l.defaultState;
  }
  IndexController();
  initialised_ = true;
  ++parameterChanges_;
  for (std::size_t i = 0; i < layers_.size(); ++i) CacheState(i);
}

void Animator::IndexController() const {
  const AnimatorController& c = *controller_;
  static_assert(kParameterBuckets == 32, "a bucket is the top five bits of the key's hash");
  parameterBucket_.fill(-1);
  parameterKeys_.assign(c.parameters.size(), ParameterKey{});
  // Chained last first, so each chain lists its parameters in index order (the first of two
  // equal names wins, as a linear search would have it).
  for (std::size_t i = c.parameters.size(); i-- > 0;) {
    const TextKey k = KeyOf(c.parameters[i].name);
    int& head = parameterBucket_[TextBucket32(k)];
    parameterKeys_[i] = ParameterKey{k, head};
    head = static_cast<int>(i);
  }
  stateCandidates_.clear();
  layerStates_.clear();
  candidates_.clear();
  for (const AnimatorLayer& l : c.layers) {
    layerStates_.push_back(static_cast<std::uint32_t>(stateCandidates_.size()));
    for (std::size_t s = 0; s < l.states.size(); ++s) {
      stateCandidates_.push_back(static_cast<std::uint32_t>(candidates_.size()));
      const int state = static_cast<int>(s);
      for (std::size_t t = 0; t < l.transitions.size(); ++t)
        if (l.transitions[t].from == AnimatorTransition::kAnyState && l.transitions[t].to != state)
          candidates_.push_back(static_cast<std::uint32_t>(t));
      for (std::size_t t = 0; t < l.transitions.size(); ++t)
        if (l.transitions[t].from == state) candidates_.push_back(static_cast<std::uint32_t>(t));
    }
  }
  stateCandidates_.push_back(static_cast<std::uint32_t>(candidates_.size()));
}

int Animator::LongParameterIndex(std::string_view parameterName) const {
  const TextKey k = KeyOf(parameterName);
  for (int i = parameterBucket_[TextBucket32(k)]; i >= 0;) {
    const ParameterKey& p = parameterKeys_[static_cast<std::size_t>(i)];
    if (p.key == k && controller_->parameters[static_cast<std::size_t>(i)].name == parameterName)
      return i;
    i = p.next;
  }
  return -1;
}

void Animator::WarnUnknownParameter(std::string_view parameterName, const char* outcome) const {
  if (ShouldWarn('p', parameterName))
    Debug::LogWarning("Animator on '" + gameObject().name() + "': parameter " + Quoted(parameterName) +
                      " does not exist in controller '" + controller_->name + "'; " + outcome);
}

void Animator::WarnNoLayer(int layer, const char* outcome) const {
  if (ShouldWarn('l', LayerKey(layer)))
    Debug::LogWarning("Animator on '" + gameObject().name() + "': controller '" + controller_->name +
                      "' has no layer " + std::to_string(layer) + outcome);
}

bool Animator::GetBool(std::string_view parameterName) const {
  if (!Ready()) return false;
  const int i = ParameterIndex(parameterName);
  if (i < 0) [[unlikely]] {
    WarnUnknownParameter(parameterName, "read as false");
    return false;
  }
  return params_[static_cast<std::size_t>(i)] != 0;
}

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view layerName) const {
  return controller_ ? controller_->FindLayer(layerName) : -1;
}

bool Animator::HasState(int layer, std::string_view stateName) const {
  if (!controller_ || layer < 0 || layer >= layerCount()) return false;
  return controller_->layers[static_cast<std::size_t>(layer)].FindState(stateName) >= 0;
}

int Animator::ResolveLayer(std::string_view stateName, int layer, int* state) const {
  const AnimatorController& c = *controller_;
  if (layer == -1) {
    for (std::size_t li = 0; li < c.layers.size(); ++li) {
      int s = c.layers[li].FindState(stateName);
      if (s >= 0) {
        *state = s;
        return static_cast<int>(li);
      }
    }
  } else if (layer < 0 || layer >= static_cast<int>(c.layers.size())) {
    WarnNoLayer(layer, "; ignored");
    return -1;
  } else if (int s = c.layers[static_cast<std::size_t>(layer)].FindState(stateName); s >= 0) {
    *state = s;
    return layer;
  }
  if (ShouldWarn('s', stateName))
    Debug::LogWarning("Animator on '" + gameObject().name() + "': state " + Quoted(stateName) +
                      " does not exist in controller '" + c.name + "'; ignored");
  return -1;
}

void Animator::Enter(int layer, int state, double time) {
  LayerRuntime& l = layers_[static_cast<std::size_t>(layer)];
  // Entering the state it is in again (a pose replayed every frame) keeps what the last try
  // found: any time reaches the same exit times, none past them holds on these parameters.
  l.settled = l.settled && l.state == state;
  l.state = state;
  l.time = time;
  l.fresh = true;
  CacheState(static_cast<std::size_t>(layer));
}

void Animator::CacheState(std::size_t layer) const {
  LayerRuntime& l = layers_[layer];
  if (l.state < 0) {
    l.events = nullptr;
    l.clip = -1;
    return;
  }
  const AnimatorState& st = controller_->layers[layer].states[static_cast<std::size_t>(l.state)];
  l.loop = st.loop;
  l.length = StateLength(*controller_, st);
  l.speed = static_cast<double>(st.speed);
  l.events = st.clip >= 0 ? &EventsOf(st.clip) : nullptr;
  l.clip = st.clip;
}

void Animator::Play(std::string_view stateName, int layer) {
  if (!Ready()) return;
  int state = -1;
  int li = ResolveLayer(stateName, layer, &state);
  if (li < 0) return;
  if (layers_[static_cast<std::size_t>(li)].state == state) return;  // already playing: not restarted
  Enter(li, state, 0.0);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (!Ready()) return;
  int state = -1;
  int li = ResolveLayer(stateName, layer, &state);
  if (li < 0) return;
  if (!(normalizedTime >= 0)) normalizedTime = 0;  // negative and NaN
  if (normalizedTime > kMaxNormalizedTime) normalizedTime = kMaxNormalizedTime;
  const AnimatorState& st = controller_->layers[static_cast<std::size_t>(li)].states[static_cast<std::size_t>(state)];
  const double len = StateLength(*controller_, st);
  double t = static_cast<double>(normalizedTime) * len;
  if (!st.loop) t = std::min(t, len);
  Enter(li, state, t);
}

void Animator::Play(std::string_view stateName, std::string_view layerName, float normalizedTime) {
  if (!Ready()) return;
  int li = controller_->FindLayer(layerName);
  if (li < 0) {
    if (ShouldWarn('l', layerName))
      Debug::LogWarning("Animator on '" + gameObject().name() + "': controller '" + controller_->name +
                        "' has no layer " + Quoted(layerName) + "; ignored");
    return;
  }
  Play(stateName, li, normalizedTime);
}

const std::vector<AnimationEvent>& Animator::EventsOf(int clip) const {
  const auto ci = static_cast<std::size_t>(clip);
  if (ci < eventOverrides_.size() && eventOverrides_[ci]) return *eventOverrides_[ci];
  return controller_->animationClips[ci].events;
}

void Animator::AddEvent(std::string_view clipName, float time, std::string functionName, std::string stringParameter) {
  if (!Ready()) return;
  const auto& clips = controller_->animationClips;
  bool found = false;
  for (std::size_t ci = 0; ci < clips.size(); ++ci) {
    if (clips[ci].name != clipName) continue;
    found = true;
    if (eventOverrides_.size() < clips.size()) eventOverrides_.resize(clips.size());
    auto copy = std::make_shared<std::vector<AnimationEvent>>(eventOverrides_[ci] ? *eventOverrides_[ci] : clips[ci].events);
    auto& list = *copy;
    AnimationEvent ev{Mathf::Clamp(std::isnan(time) ? 0.0f : time, 0.0f, clips[ci].length), functionName,
                      stringParameter};
    // After events of the same time, so they fire in the order they were added.
    auto at = std::upper_bound(list.begin(), list.end(), ev.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    list.insert(at, std::move(ev));
    eventOverrides_[ci] = std::move(copy);
  }
  // A layer in one of those clips reads its events from the new copy.
  if (found)
    for (std::size_t li = 0; li < layers_.size(); ++li) CacheState(li);
  if (!found && ShouldWarn('c', clipName))
    Debug::LogWarning("Animator on '" + gameObject().name() + "': controller '" + controller_->name +
                      "' has no clip " + Quoted(clipName) + "; event not added");
}

void Animator::RegisterEvent(Behaviour& owner, std::string functionName, EventHandler fn) {
  AnimatorSystem::Current().RegisterHandler(gameObject(), owner, std::move(functionName), std::move(fn));
}

void Animator::EvaluateTransitions(std::size_t layer) {
  LayerRuntime& l = layers_[layer];
  const std::size_t slot = layerStates_[layer] + static_cast<std::size_t>(l.state);
  const std::uint32_t begin = stateCandidates_[slot], end = stateCandidates_[slot + 1];
  const AnimatorLayer& def = controller_->layers[layer];
  double n = l.time / l.length;
  if (!l.loop) n = std::min(n, 1.0);
  // Transitions from any state come first, as in the commercial engine; they never re-enter
  // the state that is already current, which would restart it on every update.
  double nextExit = std::numeric_limits<double>::infinity();  // normalised
  for (std::uint32_t k = begin; k < end; ++k) {
    const AnimatorTransition& t = def.transitions[candidates_[k]];
    if (t.hasExitTime && n < static_cast<double>(t.exitTime)) {
      nextExit = std::min(nextExit, static_cast<double>(t.exitTime));
      continue;
    }
    bool holds = true;
    for (const AnimatorCondition& c : t.conditions)
      if ((params_[static_cast<std::size_t>(c.parameter)] != 0) != c.value) {
        holds = false;
        break;
      }
    if (holds) {
      Enter(static_cast<int>(layer), t.to, 0.0);
      return;
    }
  }
  // A transition that does not hold now can hold later only once the parameters change, or
  // once the state's time reaches its exit time. That time is taken a hair early: it is
  // compared in seconds, the exit time in normalised time.
  l.settled = true;
  l.settledBits = paramBits_;
  l.settledVersion = paramVersion_;
  l.settledUntil = nextExit == std::numeric_limits<double>::infinity()
                       ? nextExit
                       : nextExit * l.length * (1.0 - kExitTimeMargin);
}

void Animator::CollectEvents(const LayerRuntime& l, double from, double to, bool inclusive) {
  pending_.clear();
  const std::vector<AnimationEvent>& events = *l.events;
  const double len = l.length;
  auto inWindow = [&](double t) { return (t > from || (inclusive && t == from)) && t <= to; };
  if (!l.loop) {
    for (const AnimationEvent& ev : events)
      if (inWindow(static_cast<double>(ev.time))) pending_.push_back(&ev);
    return;
  }
  long long k0 = static_cast<long long>(std::floor(from / len));
  const long long k1 = static_cast<long long>(std::floor(to / len));
  if (k0 > 0) --k0;  // an event at the clip's end of the previous pass sits at this pass's start
  if (k1 - k0 > kMaxLoopPassesPerStep) k0 = k1 - kMaxLoopPassesPerStep;
  for (long long k = k0; k <= k1; ++k) {
    const double base = static_cast<double>(k) * len;
    for (const AnimationEvent& ev : events)
      if (inWindow(base + static_cast<double>(ev.time))) pending_.push_back(&ev);
  }
}

bool Animator::FirePending(int clip) {
  // Handlers may swap the controller, add events or destroy this animator: hold what the
  // warnings name and the lists the events are in.
  AnimatorSystem& sys = system_ ? *system_ : AnimatorSystem::Current();
  const Ref<Animator> self(this);
  const std::shared_ptr<const AnimatorController> controller = controller_;
  const auto ci = static_cast<std::size_t>(clip);
  const std::shared_ptr<const std::vector<AnimationEvent>> events =
      ci < eventOverrides_.size() ? eventOverrides_[ci] : nullptr;
  for (std::size_t e = 0; e < pending_.size(); ++e) {
    const AnimationEvent& ev = *pending_[e];
    bool known = sys.Dispatch(gameObject(), ev);
    if (!self.Get()) return false;  // destroyed at once by a handler (tools only)
    if (!known && ShouldWarn('e', ev.functionName))
      Debug::LogWarning("Animator on '" + gameObject().name() + "': no handler for animation event " +
                        Quoted(ev.functionName) + " of controller '" + controller->name + "'; ignored");
  }
  pending_.clear();
  // A handler that disabled this animator or swapped its controller ends the step.
  return initialised_ && controller_ == controller;
}

void Animator::Step(float dt) {
  if (!controller_) return;
  if (!initialised_) ResetRuntime();
  double k = static_cast<double>(dt) * static_cast<double>(speed_);
  if (!(k > 0)) k = 0;  // negative and NaN frame times
  // The runtime has one entry per layer of the controller; a handler that changes either ends
  // the step (FirePending), so the count holds through the loop.
  const std::size_t layerCount = layers_.size();
  for (std::size_t li = 0; li < layerCount; ++li) {
    LayerRuntime* l = &layers_[li];
    if (l->state < 0) continue;
    if (MayTransition(*l)) EvaluateTransitions(li);
    // Time windows are (from, to]; the first window of a state entered at its start also takes
    // its start, so an event at 0 fires when the state begins.
    const double from = l->time;
    const bool inclusive = l->fresh && from <= 0.0;
    l->fresh = false;
    double to = from + k * l->speed;
    if (!l->loop) to = std::min(to, l->length);
    l->time = to;
    if (!l->events || l->events->empty() || (to <= from && !inclusive)) continue;
    CollectEvents(*l, from, to, inclusive);
    if (!pending_.empty() && !FirePending(l->clip)) return;
  }
}

// --- AnimationEvents ---

void AnimationEvents::Register(Behaviour& owner, std::string functionName, Animator::EventHandler fn) {
  AnimatorSystem::Current().RegisterHandler(owner.gameObject(), owner, std::move(functionName), std::move(fn));
}

void AnimationEvents::Unregister(const Behaviour& owner) {
  if (auto* sys = Engine::Current().Find<AnimatorSystem>()) sys->UnregisterHandlers(owner);
}

void AnimationEvents::Unregister(const Behaviour& owner, std::string_view functionName) {
  if (functionName.empty()) return;
  AnimatorSystem::Current().UnregisterHandlers(owner, functionName);
}

}  // namespace engine

/*
 * Turns a JSON asset into an AnimatorController whose states, transitions and conditions refer to
 * one another by index instead of by name. Parse reads parameters, then clips, then layers,
 * because a layer's names are looked up in the lists already filled. The Find functions do those
 * lookups during parsing and stay available on the finished controller. Validate runs last: it
 * sorts events, then has FindProblem check ranges and indices. The DecodeContext is threaded
 * through the parsing, and its nested scopes record the path that an error reports.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine {
namespace {

// Typos in an asset would otherwise silently drop a state or an event.
void RejectUnknownKeys(const Json& j, std::initializer_list<const char*> known, DecodeContext& ctx) {
  // Expects an object, so callers run RequireObject first.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) {
      // Opened only for the failure, so the reported path ends at the offending key and not at its
      // parent.
      DecodeContext::Scope s(ctx, it.key());
      ctx.Fail("unknown key '" + it.key() + "'");
    }
  }
}

const Json& RequireObject(const Json& j, DecodeContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected an object");
  return j;
}

// An absent key leaves `out` untouched, which is how the defaults in the asset structs survive.
// The result says whether the key was present, not what it held.
template <class T>
bool ReadOptional(const Json& obj, const char* key, T& out, DecodeContext& ctx) {
  auto it = obj.find(key);
  if (it == obj.end()) return false;
  DecodeContext::Scope s(ctx, key);
  FieldCodec<T>::Read(*it, out, ctx);
  return true;
}

// A missing key is reported at the enclosing object, since no scope for the key is open by then.
template <class T>
void ReadRequired(const Json& obj, const char* key, T& out, DecodeContext& ctx) {
  if (!ReadOptional(obj, key, out, ctx)) ctx.Fail(std::string("missing '") + key + "'");
}

// Null means the key is absent, which callers treat like an empty list. The result points into
// `obj`, so it is valid only as long as the document is.
const Json* OptionalList(const Json& obj, const char* key, DecodeContext& ctx) {
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  if (!it->is_array()) {
    DecodeContext::Scope s(ctx, key);
    ctx.Fail("expected a list");
  }
  return &*it;
}

// Events keep their file order here; their times are checked against the clip length later, in
// FindProblem.
void ParseClip(const Json& j, AnimationClip& clip, DecodeContext& ctx) {
  RequireObject(j, ctx);
  RejectUnknownKeys(j, {"name", "length", "loop", "events"}, ctx);
  ReadRequired(j, "name", clip.name, ctx);
  ReadRequired(j, "length", clip.length, ctx);
  ReadOptional(j, "loop", clip.loop, ctx);
  if (const Json* events = OptionalList(j, "events", ctx)) {
    DecodeContext::Scope s(ctx, "events");
    for (std::size_t i = 0; i < events->size(); ++i) {
      DecodeContext::Scope e(ctx, std::to_string(i));
      const Json& ej = RequireObject((*events)[i], ctx);
      RejectUnknownKeys(ej, {"time", "function", "parameter"}, ctx);
      AnimationEvent ev;
      ReadRequired(ej, "time", ev.time, ctx);
      ReadRequired(ej, "function", ev.functionName, ctx);
      ReadOptional(ej, "parameter", ev.stringParameter, ctx);
      clip.events.push_back(std::move(ev));
    }
  }
}

// Accepts the full path form too, through FindState. The error lands on whatever scope is open, so
// callers open the one for their key first.
int StateIndexOrFail(const AnimatorLayer& layer, const std::string& name, DecodeContext& ctx) {
  int i = layer.FindState(name);
  if (i < 0) ctx.Fail("layer '" + layer.name + "' has no state '" + name + "'");
  return i;
}

// `c` must already hold its parameters and clips. Within the layer, states come first because the
// default state and the transitions are resolved against them.
void ParseLayer(const Json& j, AnimatorLayer& layer, const AnimatorController& c, DecodeContext& ctx) {
  RequireObject(j, ctx);
  RejectUnknownKeys(j, {"name", "defaultState", "states", "transitions"}, ctx);
  ReadRequired(j, "name", layer.name, ctx);
  if (const Json* states = OptionalList(j, "states", ctx)) {
    DecodeContext::Scope s(ctx, "states");
    for (std::size_t i = 0; i < states->size(); ++i) {
      DecodeContext::Scope e(ctx, std::to_string(i));
      const Json& sj = RequireObject((*states)[i], ctx);
      RejectUnknownKeys(sj, {"name", "clip", "speed", "loop"}, ctx);
      AnimatorState st;
      ReadRequired(sj, "name", st.name, ctx);
      // Checked before the push, or the state would find itself. FindState also matches full
      // paths: in layer "Base" with a state "Idle", a later state named "Base.Idle" counts as a
      // duplicate.
      if (layer.FindState(st.name) >= 0) ctx.Fail("duplicate state '" + st.name + "'");
      std::string clipName;
      if (ReadOptional(sj, "clip", clipName, ctx)) {
        st.clip = c.FindClip(clipName);
        if (st.clip < 0) {
          DecodeContext::Scope k(ctx, "clip");
          ctx.Fail("no clip named '" + clipName + "'");
        }
        // The clip's flag is only the starting value, so this must come before "loop" is read
        // below: a looping clip in a state with "loop": false gives a state that does not loop.
        st.loop = c.animationClips[static_cast<std::size_t>(st.clip)].loop;
      }
      ReadOptional(sj, "speed", st.speed, ctx);
      ReadOptional(sj, "loop", st.loop, ctx);
      layer.states.push_back(std::move(st));
    }
  }
  std::string def;
  if (ReadOptional(j, "defaultState", def, ctx)) {
    DecodeContext::Scope s(ctx, "defaultState");
    layer.defaultState = StateIndexOrFail(layer, def, ctx);
  }
  if (const Json* transitions = OptionalList(j, "transitions", ctx)) {
    DecodeContext::Scope s(ctx, "transitions");
    for (std::size_t i = 0; i < transitions->size(); ++i) {
      DecodeContext::Scope e(ctx, std::to_string(i));
      const Json& tj = RequireObject((*transitions)[i], ctx);
      RejectUnknownKeys(tj, {"from", "to", "conditions", "hasExitTime", "exitTime"}, ctx);
      AnimatorTransition t;
      std::string from, to;
      ReadRequired(tj, "from", from, ctx);
      ReadRequired(tj, "to", to, ctx);
      {
        DecodeContext::Scope k(ctx, "from");
        // Only "from" has the wildcard; a "*" in "to" is looked up as an ordinary state name.
        t.from = from == "*" ? AnimatorTransition::kAnyState : StateIndexOrFail(layer, from, ctx);
      }
      {
        DecodeContext::Scope k(ctx, "to");
        t.to = StateIndexOrFail(layer, to, ctx);
      }
      if (const Json* conds = OptionalList(tj, "conditions", ctx)) {
        DecodeContext::Scope cs(ctx, "conditions");
        for (std::size_t k = 0; k < conds->size(); ++k) {
          DecodeContext::Scope ce(ctx, std::to_string(k));
          const Json& cj = RequireObject((*conds)[k], ctx);
          RejectUnknownKeys(cj, {"parameter", "value"}, ctx);
          std::string p;
          AnimatorCondition cond;
          ReadRequired(cj, "parameter", p, ctx);
          ReadOptional(cj, "value", cond.value, ctx);
          cond.parameter = c.FindParameter(p);
          if (cond.parameter < 0) {
            DecodeContext::Scope ps(ctx, "parameter");
            ctx.Fail("no bool parameter '" + p + "'");
          }
          t.conditions.push_back(cond);
        }
      }
      ReadOptional(tj, "hasExitTime", t.hasExitTime, ctx);
      // An exit time on its own switches waiting for it on, but an explicit "hasExitTime": false
      // wins. The key's presence is tested because the flag alone cannot tell false from absent.
      if (ReadOptional(tj, "exitTime", t.exitTime, ctx) && !tj.contains("hasExitTime")) t.hasExitTime = true;
      layer.transitions.push_back(std::move(t));
    }
  }
}

}  // namespace

// Exact names are tried first, so a state whose own name contains a dot wins over a path that
// reads the same.
int AnimatorLayer::FindState(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  // Full path form "Base Layer.Idle".
  if (stateName.size() > name.size() + 1 && stateName.substr(0, name.size()) == name &&
      stateName[name.size()] == '.') {
    // With the layer "Base Layer" (10 characters), "Base Layer.Idle" has its dot at index 10 and
    // the state name from 11. The size test keeps that index in range and refuses "Base Layer."
    // with nothing after the dot.
    std::string_view shortName = stateName.substr(name.size() + 1);
    for (std::size_t i = 0; i < states.size(); ++i)
      if (states[i].name == shortName) return static_cast<int>(i);
  }
  return -1;
}

// The index is what AnimatorCondition stores, so the order of `parameters` must not change once
// layers are parsed.
int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

// Clip names may repeat; the first one wins, so states bind to that clip.
int AnimatorController::FindClip(std::string_view clipName) const {
  for (std::size_t i = 0; i < animationClips.size(); ++i)
    if (animationClips[i].name == clipName) return static_cast<int>(i);
  return -1;
}

// A validated clip is longer than 0, so 0 here means there is no such clip.
float AnimatorController::GetClipLength(std::string_view clipName) const {
  int i = FindClip(clipName);
  return i < 0 ? 0.0f : animationClips[static_cast<std::size_t>(i)].length;
}

// Stops at the first problem and returns true; either output may be null. It changes nothing, so
// it also suits a finished const controller.
bool AnimatorController::FindProblem(std::string* pointer, std::string* message) const {
  auto fail = [&](std::string ptr, std::string msg) {
    if (pointer) *pointer = std::move(ptr);
    if (message) *message = std::move(msg);
    return true;
  };
  for (std::size_t ci = 0; ci < animationClips.size(); ++ci) {
    const std::string at = "/clips/" + std::to_string(ci);
    const AnimationClip& clip = animationClips[ci];
    // A zero-length clip would make every normalised time a division by zero.
    if (!(clip.length > 0) || !std::isfinite(clip.length)) return fail(at, "clip length must be a positive number of seconds");
    for (const AnimationEvent& ev : clip.events) {
      // Both ends count as inside: a 2 s clip takes events at 0 and at 2. The negated form also
      // refuses NaN, which fails both comparisons.
      if (!(ev.time >= 0 && ev.time <= clip.length))
        return fail(at, "event '" + ev.functionName + "' at " + std::to_string(ev.time) + " s lies outside the clip");
      if (ev.functionName.empty()) return fail(at, "event without a function name");
    }
  }
  // Comparing only with earlier entries makes the path name the later of the two: for run, jump,
  // run it is "/parameters/2".
  for (std::size_t i = 0; i < parameters.size(); ++i)
    for (std::size_t k = 0; k < i; ++k)
      if (parameters[i].name == parameters[k].name)
        return fail("/parameters/" + std::to_string(i), "duplicate parameter '" + parameters[i].name + "'");
  for (std::size_t li = 0; li < layers.size(); ++li) {
    const std::string at = "/layers/" + std::to_string(li);
    const AnimatorLayer& layer = layers[li];
    const int n = static_cast<int>(layer.states.size());
    for (const AnimatorState& st : layer.states) {
      // -1 is legal and means a state without a clip. The cast to int matters: against an unsigned
      // size, -1 would compare as a huge index and be refused.
      if (st.clip >= static_cast<int>(animationClips.size()) || st.clip < -1)
        return fail(at, "state '" + st.name + "' names a missing clip");
      if (!(st.speed >= 0) || !std::isfinite(st.speed)) return fail(at, "state '" + st.name + "' has a negative speed");
    }
    // A layer without states skips this check, but any transition in it fails below, since no
    // target is less than 0 states.
    if (n > 0 && (layer.defaultState < 0 || layer.defaultState >= n)) return fail(at, "default state out of range");
    for (const AnimatorTransition& t : layer.transitions) {
      if (t.to < 0 || t.to >= n || t.from < AnimatorTransition::kAnyState || t.from >= n)
        return fail(at, "transition names a missing state");
      for (const AnimatorCondition& c : t.conditions)
        if (c.parameter < 0 || c.parameter >= static_cast<int>(parameters.size()))
          return fail(at, "transition condition names a missing parameter");
      // Without a condition or an exit time it would fire on every update.
      if (t.conditions.empty() && !t.hasExitTime) return fail(at, "transition needs a condition or an exit time");
      // Checked only when the exit time is in use. There is no upper bound, so values past 1 are
      // accepted.
      if (t.hasExitTime && (!(t.exitTime >= 0) || !std::isfinite(t.exitTime)))
        return fail(at, "exit time must be a non-negative normalised time");
    }
  }
  return false;
}

void AnimatorController::Validate(DecodeContext& ctx) {
  // Stable, so events at the same time keep their file order: A at 0.5, B at 0.2, C at 0.5 become
  // B, A, C.
  for (AnimationClip& clip : animationClips)
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  // Gives an empty layer the same -1 that stands for "no state" at run time.
  for (AnimatorLayer& layer : layers)
    if (layer.states.empty()) layer.defaultState = -1;
  std::string pointer, message;
  if (FindProblem(&pointer, &message)) {
    // Appended directly, not through a Scope, because FindProblem returns a ready-made path from
    // the controller's root.
    ctx.pointer += pointer;
    ctx.Fail(message);
  }
}

std::shared_ptr<const AnimatorController> AssetTraits<AnimatorController>::Parse(const Json& j, DecodeContext& ctx) {
  auto c = std::make_shared<AnimatorController>();
  RequireObject(j, ctx);
  RejectUnknownKeys(j, {"name", "parameters", "clips", "layers"}, ctx);
  // An unnamed controller takes the context's file as its name.
  if (!ReadOptional(j, "name", c->name, ctx)) c->name = ctx.file;

  if (const Json* params = OptionalList(j, "parameters", ctx)) {
    DecodeContext::Scope s(ctx, "parameters");
    for (std::size_t i = 0; i < params->size(); ++i) {
      DecodeContext::Scope e(ctx, std::to_string(i));
      const Json& pj = (*params)[i];
      AnimatorParameter p;
      if (pj.is_string()) {
        p.name = pj.get<std::string>();  // shorthand: a bool defaulting to false
      } else {
        RequireObject(pj, ctx);
        RejectUnknownKeys(pj, {"name", "type", "default"}, ctx);
        ReadRequired(pj, "name", p.name, ctx);
        std::string type = "bool";
        ReadOptional(pj, "type", type, ctx);
        if (type != "bool") {
          DecodeContext::Scope t(ctx, "type");
          ctx.Fail("only bool parameters are supported");
        }
        ReadOptional(pj, "default", p.defaultValue, ctx);
      }
      // Looks only at the parameters before this one, so the error points at the repeat.
      if (c->FindParameter(p.name) >= 0) ctx.Fail("duplicate parameter '" + p.name + "'");
      c->parameters.push_back(std::move(p));
    }
  }
  if (const Json* clips = OptionalList(j, "clips", ctx)) {
    DecodeContext::Scope s(ctx, "clips");
    for (std::size_t i = 0; i < clips->size(); ++i) {
      DecodeContext::Scope e(ctx, std::to_string(i));
      AnimationClip clip;
      ParseClip((*clips)[i], clip, ctx);
      c->animationClips.push_back(std::move(clip));
    }
  }
  if (const Json* layers = OptionalList(j, "layers", ctx)) {
    DecodeContext::Scope s(ctx, "layers");
    for (std::size_t i = 0; i < layers->size(); ++i) {
      DecodeContext::Scope e(ctx, std::to_string(i));
      AnimatorLayer layer;
      // The layer is parsed before it joins the controller, so the duplicate check after it cannot
      // match the layer itself.
      ParseLayer((*layers)[i], layer, *c, ctx);
      if (c->FindLayer(layer.name) >= 0) ctx.Fail("duplicate layer '" + layer.name + "'");
      c->layers.push_back(std::move(layer));
    }
  }
  // Needs the complete lists, as it compares indices with their final sizes. After this the
  // controller is handed out as const.
  c->Validate(ctx);
  return c;
}

}  // namespace engine

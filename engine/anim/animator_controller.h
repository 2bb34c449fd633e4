#pragma once
// The animator controller asset: bool parameters, layers of states, transitions on bool
// conditions, and the clips the states play with their timed events. Loaded from
// assets/<path>.json (format in docs/animator.md) and shared, read-only, by every Animator
// that names it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/type_registry.h"

namespace engine {

// One timed call of a clip: at `time` seconds into the clip the handler registered under
// `functionName` on the animator's object is called with this record.
struct AnimationEvent {
  float time = 0;               // seconds from the clip's start, 0..length
  std::string functionName;
  std::string stringParameter;  // empty when the event has none
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds at speed 1; always > 0 in a parsed asset
  bool loop = false;
  std::vector<AnimationEvent> events;  // sorted by time
};

struct AnimatorParameter {
  std::string name;
  bool defaultValue = false;
};

struct AnimatorState {
  std::string name;
  int clip = -1;     // index into animationClips; -1: an empty state (1 s long, no events)
  float speed = 1;   // multiplies the animator's speed; >= 0
  bool loop = false; // the clip's flag unless the state overrides it
};

struct AnimatorCondition {
  int parameter = -1;  // index into parameters
  bool value = true;   // the bool must equal this
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index in the layer, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state that must be reached first
};

struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  int defaultState = 0;  // entered when the animator starts; meaningless with no states
  std::vector<AnimatorTransition> transitions;  // in priority order

  // Index of the state with this name, or -1. "Layer.State" is accepted too.
  int FindState(std::string_view stateName) const;
};

class AnimatorController {
 public:
  std::string name;  // for logs: the asset's "name", else its file name
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  std::vector<AnimationClip> animationClips;

  // Index or -1.
  int FindParameter(std::string_view parameterName) const;
  int FindLayer(std::string_view layerName) const;
  int FindClip(std::string_view clipName) const;

  // Length in seconds of the first clip with this name, or 0 when there is none.
  float GetClipLength(std::string_view clipName) const;

  // The first broken index or range (JSON pointer and reason), or false when the controller is
  // sound. Animator::SetController refuses a controller with a problem.
  bool FindProblem(std::string* pointer, std::string* message) const;
  // Sorts events by time, then throws TemplateError (with `ctx`'s file) on a problem. The parser
  // runs it; a controller built in code may too.
  void Validate(DecodeContext& ctx);
};

template <>
struct AssetTraits<AnimatorController> {
  static std::shared_ptr<const AnimatorController> Parse(const Json& j, DecodeContext& ctx);
};

}  // namespace engine

#pragma once
// Debugging aid on a body model: puts an event at the start of every clip named
// m_AnimationName, whose handler "AnimationEvent" writes "11111111" to the log.
#include <string>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

namespace engine {
class Animator;
}

class AnimationEventData : public engine::Behaviour {
 public:
  float m_EventKeyTime = 0;                     // not read: the event is always at 0 s
  std::string m_AnimationName = "AnimationEvent";
  engine::Ref<engine::Animator> m_NowAnimator;  // the animator on this object, found at Start

  void Awake() override;  // registers the handler "AnimationEvent"
  void Start() override;
  void AnimationEvent(const std::string& parameter);

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

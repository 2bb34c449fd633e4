/*
 * Awake registers the log-writing handler, and Start then adds the event that reaches it.
 * m_AnimationName serves as both the clip name and the event name, so its default value matches
 * the handler registered in Awake.
 */
#include "engine/anim/animator.h"

#include "game/runners/AnimationEventData.h"

void AnimationEventData::Awake() {
  engine::AnimationEvents::Register(*this, "AnimationEvent",
                                    [this](const engine::AnimationEvent& e) { AnimationEvent(e.stringParameter); });
}

void AnimationEventData::Start() {
  m_NowAnimator = GetComponent<engine::Animator>();
  const auto& controller = m_NowAnimator->runtimeAnimatorController();
  // Without a controller there are no clips to search, so no event is added.
  if (!controller) return;
  // Animator::AddEvent already covers every clip of that name, so it is called once.
  if (controller->FindClip(m_AnimationName) >= 0) m_NowAnimator->AddEvent(m_AnimationName, 0.0f, m_AnimationName, "");
}

void AnimationEventData::AnimationEvent(const std::string& /*parameter*/) { engine::Debug::Log("11111111"); }

void AnimationEventData::Register(engine::TypeRegistry& r) {
  r.Component<AnimationEventData>("AnimationEventData")
      .Field("m_EventKeyTime", &AnimationEventData::m_EventKeyTime)
      .Field("m_AnimationName", &AnimationEventData::m_AnimationName)
      .Field("m_NowAnimator", &AnimationEventData::m_NowAnimator);
}

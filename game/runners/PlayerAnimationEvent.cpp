/*
 * Turns the start and end events of a body's run-to-stop clip into a flag on the runner: waking
 * binds both event names to handlers, which raise and clear the flag through m_kPlayer.
 */
#include "engine/anim/animator.h"

#include "game/runners/PlayerAnimationEvent.h"
#include "game/runners/Player.h"

void PlayerAnimationEvent::Awake() {
  engine::AnimationEvents::Register(*this, "AnimationRunToStopEventStart",
                                    [this](const engine::AnimationEvent&) { AnimationRunToStopEventStart(); });
  engine::AnimationEvents::Register(*this, "AnimationRunToStopEventEnd",
                                    [this](const engine::AnimationEvent&) { AnimationRunToStopEventEnd(); });
}

void PlayerAnimationEvent::AnimationRunToStopEventStart() {
  if (m_kPlayer) m_kPlayer->SetBMoveToStopState(true);
}

void PlayerAnimationEvent::AnimationRunToStopEventEnd() {
  if (m_kPlayer) m_kPlayer->SetBMoveToStopState(false);
}

void PlayerAnimationEvent::Register(engine::TypeRegistry& r) {
  // Templates set the owner under this field name; while it stays unset, both handlers ignore
  // their events.
  r.Component<PlayerAnimationEvent>("PlayerAnimationEvent").Field("m_kPlayer", &PlayerAnimationEvent::m_kPlayer);
}

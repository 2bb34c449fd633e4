#pragma once
// On a body model: relays the run-to-stop clip events to the runner that owns the body, which
// skips its movement steps while a run-to-stop animation plays.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class Player;

class PlayerAnimationEvent : public engine::Behaviour {
 public:
  engine::Ref<Player> m_kPlayer;  // the runner owning this body (template)

  // Registers both operations as animation-event handlers, by their own names, for the
  // animator on this object.
  void Awake() override;

  // Each does nothing without m_kPlayer.
  void AnimationRunToStopEventStart();
  void AnimationRunToStopEventEnd();

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

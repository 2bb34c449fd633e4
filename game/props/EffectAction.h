#pragma once
// Switches a particle effect on, and its object and that object's parent off again after a while.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class EffectAction : public engine::Behaviour {
 public:
  float m_fActiveTime = 2;  // s left before the effect switches off

  // Restarts the effect for another 2 s: activates this object (not the parent) and replays its
  // particle system from the beginning.
  void SetShow();
  void Update() override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

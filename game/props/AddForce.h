#pragma once
// Pushes its object along its local -x axis for a short time once active.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class AddForce : public engine::Behaviour {
 public:
  float m_time = 1;  // s left to push

  // 30 units per second along local -x while m_time, counted down by the fixed step, stays > 0.
  void FixedUpdate() override;
  // Endless back-and-forth of the local x between `from` and `to`, one 0.01 s tween per leg.
  void wodepingpong(float from, float to);

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

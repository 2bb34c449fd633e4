#pragma once
// The interface of every guard. AIBase calls these from the engine's entry points in a fixed
// slot order; a guard replaces the ones it needs.
#include "game/flow/GameEnums.h"

class IAILogic {
 public:
  virtual ~IAILogic() = default;

  // One-time set-up when the component wakes.
  virtual void OnAwake() = 0;
  // The per-frame step that runs after all frame updates.
  virtual void OnUpdate() = 0;
  // One step of the guard's state machine.
  virtual void OnAIStateUpdate() = 0;
  // A per-frame step for random decisions.
  virtual void OnRandomUpdate() = 0;
  // The per-frame step that drives the animation controller.
  virtual void OnAnimatorUpdate() = 0;
};

#include "game/NoNullMacro.h"

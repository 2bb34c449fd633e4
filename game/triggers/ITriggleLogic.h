#pragma once
// The interface every level trigger implements. The engine entry points of TriggleBase forward
// to these; the collider passed in is the engine's and is never kept beyond the call.
#include "game/flow/GameEnums.h"

namespace engine {
class Collider;
}

class ITriggleLogic {
 public:
  virtual ~ITriggleLogic() = default;

  // One-time set-up when the component wakes.
  virtual void OnAwake() = 0;
  // A body entered the volume.
  virtual void OnEnter(engine::Collider& other) = 0;
  // A body is still inside the volume (every physics step).
  virtual void OnStay(engine::Collider& other) = 0;
  // A body left the volume.
  virtual void OnEnd(engine::Collider& other) = 0;
};

#include "game/NoNullMacro.h"

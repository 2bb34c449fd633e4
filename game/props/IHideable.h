#pragma once
// Something a field-of-view visualiser can see or lose sight of. A behaviour, so that the
// visualiser finds it on a target's object like any other component.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class IHideable : public engine::Behaviour {
 public:
  // The object has come into sight.
  virtual void OnFOVEnter() = 0;
  // The object is out of sight.
  virtual void OnFOVLeave() = 0;
};

#include "game/NoNullMacro.h"

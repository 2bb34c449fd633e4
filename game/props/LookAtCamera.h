#pragma once
// Keeps its object turned the same way as the main camera (billboards, labels).
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class LookAtCamera : public engine::Behaviour {
 public:
  void LateUpdate() override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

#pragma once
// Tags a placeholder, a guard route holder or a cover opener with an id: objects with equal
// ID belong together (a guard post and its routes and tripwires; a cover and its opener).
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class IDdata : public engine::Behaviour {
 public:
  int ID = 0;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

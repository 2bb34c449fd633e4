#pragma once
// A marker component placed by templates; it has no behaviour of its own.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class Round : public engine::Behaviour {
 public:
  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

#pragma once
// Template registration of the guards and what moves them.
#include "engine/assets/type_registry.h"
#include "game/flow/GameEnums.h"

void RegisterGuardTypes(engine::TypeRegistry& r);

#include "game/NoNullMacro.h"

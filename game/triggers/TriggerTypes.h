#pragma once
// Template registration of the level triggers.
#include "engine/assets/type_registry.h"
#include "game/flow/GameEnums.h"

// Registers TriggleBase (with its TriggleType enum) and every trigger class of this folder.
void RegisterTriggerTypes(engine::TypeRegistry& r);

#include "game/NoNullMacro.h"

#pragma once
// Template types of the game flow: the controller and the level records.
#include "engine/assets/type_registry.h"
#include "game/flow/GameEnums.h"

void RegisterFlowTypes(engine::TypeRegistry& r);

#include "game/NoNullMacro.h"

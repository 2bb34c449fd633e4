#pragma once
// Template types of the screens (UIcontrol, UIbase, UIDeBug) and the handler names that the
// screen layout binds its buttons to.
#include "engine/assets/type_registry.h"
#include "game/flow/GameEnums.h"

void RegisterGameUiTypes(engine::TypeRegistry& r);

#include "game/NoNullMacro.h"

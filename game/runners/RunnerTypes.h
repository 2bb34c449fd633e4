#pragma once
// Template names of the runner components (Player, TouchControl, PlayerAnimationEvent,
// AnimationEventData, Emoticon) and of their nested enums. The game-wide enums their fields use
// are registered by RegisterGameEnums.
#include "engine/assets/type_registry.h"
#include "game/flow/GameEnums.h"

void RegisterRunnerTypes(engine::TypeRegistry& r);

#include "game/NoNullMacro.h"

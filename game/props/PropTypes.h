#pragma once
// Template registration of the scene props and the camera follower.
#include "engine/assets/type_registry.h"
#include "game/flow/GameEnums.h"

// Registers CarAnimation (with its CarStatueType enum), CoverAi, RubishCar, EffectAction,
// AddForce, LookAtCamera, Round, FieldAttackCheck and CameraFollow.
void RegisterPropTypes(engine::TypeRegistry& r);

#include "game/NoNullMacro.h"

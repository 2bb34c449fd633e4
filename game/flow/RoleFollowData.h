#pragma once
// A BasePoint of one kind in a level description; adds nothing to it.
#include "game/flow/BasePoint.h"
#include "game/flow/GameEnums.h"

struct RoleFollowData : BasePoint {};

#include "game/NoNullMacro.h"

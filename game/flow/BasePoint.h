#pragma once
// A typed point of a level description (see LevelData). Plain data: nothing in the level flow
// fills or reads these records; they are kept so level descriptions can be written as data.
#include "engine/core/vector.h"
#include "game/flow/GameEnums.h"

struct BasePoint {
  ObjectRoleType roleType = ObjectRoleType::BOX;
  engine::Vector3 basePoint;  // world units
};

#include "game/NoNullMacro.h"

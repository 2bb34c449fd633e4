#pragma once
// Catalogue entry of a runner in a level description. Plain data; nothing in the flow reads it.
#include <string>

#include "game/flow/GameEnums.h"

struct Role {
  int RoleId = 0;
  std::string Name;
  std::string AssetName;  // resource path of the runner template
};

#include "game/NoNullMacro.h"

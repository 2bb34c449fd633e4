#pragma once
// Catalogue entry of a level in a level description. Plain data; nothing in the flow reads it.
#include <string>

#include "game/flow/GameEnums.h"

struct Level {
  int GameLevel = 0;
  std::string Name;
  std::string AssetName;  // resource path of the level template
  int PoliceCount = 0;
};

#include "game/NoNullMacro.h"

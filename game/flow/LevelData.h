#pragma once
// A level laid out as data: guards, searchlights, followers and route points. Nothing in the
// level flow fills or reads it; levels are built from their templates instead.
#include <string>
#include <vector>

#include "engine/core/vector.h"
#include "game/flow/GameEnums.h"
#include "game/flow/LightData.h"
#include "game/flow/PoliceData.h"
#include "game/flow/RoleFollowData.h"

struct LevelData {
  int m_iLevel = 0;
  std::string m_sPrisionName;
  std::vector<PoliceData> m_PoliceDatas;
  std::vector<LightData> m_LightDatas;
  std::vector<RoleFollowData> m_RoleFollowDatas;
  std::vector<engine::Vector3> m_ForwardPoints;  // world positions, route order
};

#include "game/NoNullMacro.h"

#pragma once
// The record at the root of every level template: routes, spawn and camera points, trigger
// root, placeholders and race marks, as the level was laid out in the editor.
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class ArtLevelClone;
class CorverOpenTriggle;
class LightAI;

class GameSceneLevel : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> m_kTriggleObj;  // children "EndTriggle", "JumpToCarTriggle"; PoliceTriggles below
  std::vector<engine::Ref<engine::Transform>> m_kPoliceAiMoveForwardObjList;  // guard route holders (IDdata)
  std::vector<engine::Ref<engine::Transform>> m_kRoleFowardPostionList;       // route points, route order
  std::vector<engine::Ref<engine::GameObject>> m_kHiddenWallTriggle;          // hide-spot objects
  engine::Ref<engine::GameObject> m_RoleBornPositionObj;  // main runner spawn; AI row beside it
  engine::Vector3 m_RoleBornAngle;                        // degrees, local Euler angles of AI runners
  engine::Ref<ArtLevelClone> m_kArtLevelClone;
  engine::Ref<engine::GameObject> m_kStartOpenWallStriggle;  // activated when the start wall blows
  engine::Ref<engine::GameObject> m_kEndOpenWallStriggle;    // activated when the end wall blows
  engine::Ref<engine::GameObject> m_kRoleStartPos;           // AI line-up point at the start
  engine::Ref<engine::Transform> m_kCameraStartPoint;
  engine::Ref<engine::Transform> m_kCameraEndPoint;
  std::vector<engine::Ref<CorverOpenTriggle>> m_kCoverTriggels;  // each with an IDdata naming its cover
  std::vector<engine::Ref<engine::Transform>> m_kGameLevelPointion;  // [0] race start, [1] race finish
  int m_iAiCount = 6;
  std::vector<engine::Ref<LightAI>> m_kLightAiList;  // searchlights, matched by m_iSourceId

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

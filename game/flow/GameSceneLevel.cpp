/*
 * Binds the fields of a level's root record to template keys, so that a level's layout arrives as
 * data and needs no code of its own. The includes supply the full types that the header only
 * forward-declares for its references.
 */
#include "game/flow/GameSceneLevel.h"

#include "game/flow/ArtLevelClone.h"
#include "game/guards/LightAI.h"
#include "game/triggers/CorverOpenTriggle.h"

void GameSceneLevel::Register(engine::TypeRegistry& r) {
  // Each string is the key a template uses, so renaming a member must leave its string alone, or
  // existing templates no longer match it.
  r.Component<GameSceneLevel>("GameSceneLevel")
      .Field("m_kTriggleObj", &GameSceneLevel::m_kTriggleObj)
      .Field("m_kPoliceAiMoveForwardObjList", &GameSceneLevel::m_kPoliceAiMoveForwardObjList)
      .Field("m_kRoleFowardPostionList", &GameSceneLevel::m_kRoleFowardPostionList)
      .Field("m_kHiddenWallTriggle", &GameSceneLevel::m_kHiddenWallTriggle)
      .Field("m_RoleBornPositionObj", &GameSceneLevel::m_RoleBornPositionObj)
      .Field("m_RoleBornAngle", &GameSceneLevel::m_RoleBornAngle)
      .Field("m_kArtLevelClone", &GameSceneLevel::m_kArtLevelClone)
      .Field("m_kStartOpenWallStriggle", &GameSceneLevel::m_kStartOpenWallStriggle)
      .Field("m_kEndOpenWallStriggle", &GameSceneLevel::m_kEndOpenWallStriggle)
      .Field("m_kRoleStartPos", &GameSceneLevel::m_kRoleStartPos)
      .Field("m_kCameraStartPoint", &GameSceneLevel::m_kCameraStartPoint)
      .Field("m_kCameraEndPoint", &GameSceneLevel::m_kCameraEndPoint)
      .Field("m_kCoverTriggels", &GameSceneLevel::m_kCoverTriggels)
      .Field("m_kGameLevelPointion", &GameSceneLevel::m_kGameLevelPointion)
      .Field("m_iAiCount", &GameSceneLevel::m_iAiCount)
      .Field("m_kLightAiList", &GameSceneLevel::m_kLightAiList);
}

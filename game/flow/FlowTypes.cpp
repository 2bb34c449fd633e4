/*
 * Registers the game flow's component types with the given registry, then publishes the
 * controller's operations by name for the UI. The two go to different places: types to the
 * registry passed in, methods to the shared UiMethodRegistry.
 */
#include "game/flow/FlowTypes.h"

#include "engine/ui/ui_methods.h"
#include "game/flow/ArtLevelClone.h"
#include "game/flow/GameEntrance.h"
#include "game/flow/GameSceneLevel.h"
#include "game/flow/IDdata.h"
#include "game/flow/PlayerManager.h"

void RegisterFlowTypes(engine::TypeRegistry& r) {
  GameEntrance::Register(r);
  GameSceneLevel::Register(r);
  ArtLevelClone::Register(r);
  IDdata::Register(r);
  PlayerManager::Register(r);

  // Controls of the start screen and the debug panel call these by name.
  auto& m = engine::UiMethodRegistry::Instance();
  // The quoted text is what a control's data must name, so it has to stay the same even if the C++
  // method is renamed.
  m.Register<GameEntrance>("UIStartGame", &GameEntrance::UIStartGame);
  m.Register<GameEntrance>("ChangeCameraView", &GameEntrance::ChangeCameraView);
  m.Register<GameEntrance>("CloseAIClick", &GameEntrance::CloseAIClick);
  m.Register<GameEntrance>("ChangeMainPlayerBody", &GameEntrance::ChangeMainPlayerBody);
  m.Register<GameEntrance>("MatchAiAndMainPlayerBody", &GameEntrance::MatchAiAndMainPlayerBody);
  m.Register<GameEntrance>("CreateJobPolice", &GameEntrance::CreateJobPolice);
  m.Register<GameEntrance>("ShowRedEffect", &GameEntrance::ShowRedEffect);
  m.Register<GameEntrance>("ResetBeginGame", &GameEntrance::ResetBeginGame);
}

#pragma once
// Handlers of the debug panel's controls. The panel pauses the game while it is shown.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class UIDeBug : public engine::Behaviour {
 public:
  // Bound by the panel's layout; the first three do nothing on purpose.
  void OnChangeRoleModeClick() {}
  void OnChangeCameraClick() {}
  void OnMatchRoleAndAIClick() {}
  // Hides the object this component is on.
  void OnCloseDebugUIClick();

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

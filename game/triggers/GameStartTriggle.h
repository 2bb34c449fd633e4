#pragma once
// The start line: the main runner gets touch control and the camera; AI runners line up.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class GameStartTriggle : public TriggleBase {
 public:
  void OnAwake() override;
  void OnEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

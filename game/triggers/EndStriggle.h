#pragma once
// The finish line, found by the level assembly as the trigger root's child "EndTriggle".
// Minimal for now: the level assembly only keeps it (GameEntrance::KendStriggle); recording
// finishers and ending the race come with the finish triggers.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class EndStriggle : public TriggleBase {
 public:
  void OnAwake() override { TriggleBase::OnAwake(); }

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

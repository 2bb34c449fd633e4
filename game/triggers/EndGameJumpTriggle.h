#pragma once
// The jump point in front of the escape car: each finisher that reaches it opens the door, jumps
// for the car and sends the next finisher on its way, so they board one at a time.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class EndGameJumpTriggle : public TriggleBase {
 public:
  void OnAwake() override { TriggleBase::OnAwake(); }
  void OnEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

#pragma once
// A landing point: a runner that reaches it stands in IDLE.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class JumpDownToPointTriggle : public TriggleBase {
 public:
  void OnAwake() override;
  void OnEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

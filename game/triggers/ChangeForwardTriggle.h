#pragma once
// A route corner: advances the runner to its next route point and locks or releases it around jumps.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class ChangeForwardTriggle : public TriggleBase {
 public:
  void OnAwake() override;
  void OnEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

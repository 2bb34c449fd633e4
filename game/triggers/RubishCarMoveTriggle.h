#pragma once
// Sets a rubbish cart rolling whenever the main runner enters.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class RubishCar;

class RubishCarMoveTriggle : public TriggleBase {
 public:
  engine::Ref<RubishCar> m_car;  // template

  void OnEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

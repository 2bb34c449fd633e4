#pragma once
// A rubbish cart that, once set rolling, slides along world x and carries its trigger volume and
// its hide collider along on that axis only.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class TriggleBase;

class RubishCar : public engine::Behaviour {
 public:
  engine::Ref<TriggleBase> m_kTriggleMoveTarget;   // template: the cart's trigger volume
  engine::Ref<engine::Transform> m_kHideCollder;   // template: the cart's hide collider
  float MoveX = 0;                                 // template: world x the cart rolls to

  // Tweens the cart's world x to MoveX over 10 s (not kept).
  void SetMoveRubishCar();
  void LateUpdate() override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

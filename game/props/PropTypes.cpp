/*
 * Registers the prop components in one call, so that a caller needs none of their headers;
 * FieldOfView and Hideable are registered here too, while IHideable has no entry because it is
 * abstract and can't be created itself.
 */
#include "game/props/PropTypes.h"

#include "game/props/AddForce.h"
#include "game/props/CameraFollow.h"
#include "game/props/CarAnimation.h"
#include "game/props/CoverAi.h"
#include "game/props/EffectAction.h"
#include "game/props/FieldAttackCheck.h"
#include "game/props/FieldOfView.h"
#include "game/props/Hideable.h"
#include "game/props/LookAtCamera.h"
#include "game/props/Round.h"
#include "game/props/RubishCar.h"

void RegisterPropTypes(engine::TypeRegistry& r) {
  CarAnimation::Register(r);
  CoverAi::Register(r);
  RubishCar::Register(r);
  EffectAction::Register(r);
  AddForce::Register(r);
  LookAtCamera::Register(r);
  Round::Register(r);
  FieldAttackCheck::Register(r);
  CameraFollow::Register(r);
  FieldOfView::Register(r);
  Hideable::Register(r);
}

/*
 * Registers the guard components and their helpers in one call; AIBase::Register also brings the
 * guard enums that the derived guards and sectors share.
 */
#include "game/guards/GuardTypes.h"

#include "game/guards/AIBase.h"
#include "game/guards/LightAI.h"
#include "game/guards/LightAnimation.h"
#include "game/guards/PathFollower.h"
#include "game/guards/PoliceAI.h"
#include "game/guards/SectorView.h"
#include "game/guards/lightpos.h"

void RegisterGuardTypes(engine::TypeRegistry& r) {
  PathFollower::Register(r);
  AIBase::Register(r);
  SectorView::Register(r);
  PoliceAI::Register(r);
  LightAI::Register(r);
  lightpos::Register(r);
  LightAnimation::Register(r);
}

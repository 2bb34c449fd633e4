/*
 * Hands one registry to the static Register of each runner class in turn, ArrestPolice included,
 * so field names stay declared beside the class that owns them.
 */
#include "engine/assets/type_registry.h"

#include "game/runners/RunnerTypes.h"
#include "game/runners/AnimationEventData.h"
#include "game/runners/ArrestPolice.h"
#include "game/runners/Emoticon.h"
#include "game/runners/Player.h"
#include "game/runners/PlayerAnimationEvent.h"
#include "game/runners/TouchControl.h"

void RegisterRunnerTypes(engine::TypeRegistry& r) {
  Player::Register(r);
  ArrestPolice::Register(r);
  TouchControl::Register(r);
  PlayerAnimationEvent::Register(r);
  AnimationEventData::Register(r);
  Emoticon::Register(r);
}

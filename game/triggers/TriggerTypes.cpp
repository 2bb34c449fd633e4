/*
 * Gathers the registration of the trigger classes into one call, so a new trigger class needs its
 * own line here.
 */
#include "game/triggers/TriggerTypes.h"

#include "game/triggers/ChangeForwardTriggle.h"
#include "game/triggers/CorverOpenTriggle.h"
#include "game/triggers/EndGameJumpTriggle.h"
#include "game/triggers/EndStriggle.h"
#include "game/triggers/GameStartTriggle.h"
#include "game/triggers/HideCatchTriigle.h"
#include "game/triggers/JumpDownToPointTriggle.h"
#include "game/triggers/JumpToCarTriggle.h"
#include "game/triggers/LightTriggle.h"
#include "game/triggers/PoliceTriggle.h"
#include "game/triggers/RubishCarMoveTriggle.h"
#include "game/triggers/TriggleBase.h"
#include "game/triggers/ZoneTriggle.h"

void RegisterTriggerTypes(engine::TypeRegistry& r) {
  // The base goes first because it registers the TriggleType enum, the type of the m_kTriggleType
  // field that derived triggers add through BaseFields. Enums of a single trigger, such as
  // PoliceTriggle's, are registered by that trigger.
  TriggleBase::Register(r);
  ChangeForwardTriggle::Register(r);
  JumpDownToPointTriggle::Register(r);
  CorverOpenTriggle::Register(r);
  GameStartTriggle::Register(r);
  RubishCarMoveTriggle::Register(r);
  HideCatchTriigle::Register(r);
  PoliceTriggle::Register(r);
  EndStriggle::Register(r);
  EndGameJumpTriggle::Register(r);
  JumpToCarTriggle::Register(r);
  ZoneTriggle::Register(r);
  LightTriggle::Register(r);
}

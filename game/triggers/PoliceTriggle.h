#pragma once
// A tripwire tied to one police guard by id: a runner stepping into it alerts that guard.
#include <cstdint>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class AIBase;

class PoliceTriggle : public TriggleBase {
 public:
  // On which report the tripwire acts; only ENTER has an effect.
  enum class TrrigeExcuteType : std::int32_t { ENTER = 0, STAY = 1, EXIT = 2 };

  int ID = 0;                                        // id of the guard it belongs to (template)
  engine::Ref<AIBase> m_kAiBase;                     // the guard; set by the level assembly
  TrrigeExcuteType m_kType = TrrigeExcuteType::ENTER;

  void OnAwake() override { TriggleBase::OnAwake(); }
  // Any runner entering alerts a police guard, every time; other guards are left alone.
  void OnEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

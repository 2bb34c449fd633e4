#pragma once
// A guard-zone trigger volume. Minimal for now: the level assembly gathers every one below the
// level's trigger root (GameEntrance::m_kPoliceTriggleList); alerting and stopping guards come
// with the guard-zone triggers.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class PoliceTriggle : public TriggleBase {
 public:
  void OnAwake() override { TriggleBase::OnAwake(); }

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

#pragma once
// Opens its cover when a runner of either kind reaches it while the cover is closed.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class CoverAi;

class CorverOpenTriggle : public TriggleBase {
 public:
  engine::Ref<CoverAi> m_CoverAi;  // set by the level assembly (cover with the same IDdata.ID); null: none

  void OnAwake() override;
  void OnEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

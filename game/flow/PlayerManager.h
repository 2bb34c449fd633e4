#pragma once
// Holder of level description data (PoliceData). Nothing in the level flow fills or reads it.
#include <vector>

#include "engine/core/core.h"
#include "engine/core/engine_ref.h"
#include "game/flow/GameEnums.h"
#include "game/flow/PoliceData.h"

class PlayerManager : public engine::Behaviour {
 public:
  std::vector<PoliceData> m_kPoliceDataList;

  // The shared instance: the first PlayerManager that woke, else one made on first use on a
  // new object of the current scene (with an empty list). Null only without a current engine.
  static engine::Ref<PlayerManager> Instance();

  void Awake() override;

  static void Register(engine::TypeRegistry& r);

 private:
  static engine::EngineRef<PlayerManager> instance_;  // each engine has its own
};

#include "game/NoNullMacro.h"

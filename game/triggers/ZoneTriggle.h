#pragma once
// A zone boundary: the main runner entering it stops the police guards and switches off the
// searchlights whose ids the zone lists. AI runners have no effect.
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class ZoneTriggle : public TriggleBase {
 public:
  std::vector<int> m_ZonePoliceIdList;  // m_iSoucreId of the guards to stop (template)
  std::vector<int> m_ZoneLightIdList;   // m_iSourceId of the searchlights to switch off (template)

  void OnAwake() override { TriggleBase::OnAwake(); }
  void OnEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

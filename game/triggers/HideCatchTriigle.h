#pragma once
// A hide spot. Minimal for now: its ordinal along the route and the two name lists with their
// clearing, which the level assembly and the level reset use; hiding runners comes with the
// hide spots.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class HideCatchTriigle : public TriggleBase {
 public:
  int HideIndex = 0;                            // ordinal of this spot along the route (template)
  std::vector<std::string> m_kWaitPlayerNames;  // AI runners to wait here (template)
  std::vector<std::string> m_kHaveStriggleName;  // AI runners that entered, in order, repeats kept

  void OnAwake() override { TriggleBase::OnAwake(); }
  // Whether the AI runner of that name is to wait here / has entered (exact text equality).
  bool NeedWaitStatu(const std::string& name) const;
  bool NowEnterStatue(const std::string& name) const;
  // Empties both name lists.
  void ClearData();
  void OnDisable() override { ClearData(); }

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

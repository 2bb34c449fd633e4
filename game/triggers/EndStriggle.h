#pragma once
// The finish line, found by the level assembly as the trigger root's child "EndTriggle". Lists
// the runners that cross it; the main runner's crossing ends the race and starts the boarding
// of the escape car.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class EndStriggle : public TriggleBase {
 public:
  std::vector<std::string> m_kWaitPlayerNames;   // AI runners to wait at the finish (template)
  std::vector<std::string> m_kHaveStriggleName;  // AI runners that crossed, in order, repeats kept

  void OnAwake() override { TriggleBase::OnAwake(); }
  void OnEnter(engine::Collider& other) override;
  // Empties both name lists.
  void OnDisable() override;

  // Whether the AI runner of that name is to wait here / has crossed (exact text equality).
  bool NeedWaitStatu(const std::string& name) const;
  bool NowEnterStatue(const std::string& name) const;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

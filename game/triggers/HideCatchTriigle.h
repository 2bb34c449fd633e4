#pragma once
// A hide spot: a runner inside is hidden from every guard (m_bIsEnterWall) and records its
// progress in hide spots. For AI runners the spot keeps the names of those that are to wait
// here and of those that have entered; entering, an AI runner draws whether it walks on or waits.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/triggers/TriggleBase.h"

class HideCatchTriigle final : public TriggleBase {
 public:
  int HideIndex = 0;                             // ordinal of this spot along the route (template)
  HideCatchType hidetype = HideCatchType::USE;   // USE re-arms the main runner's hidden-too-long check
  std::vector<std::string> m_kWaitPlayerNames;   // AI runners to wait here (template)
  std::vector<std::string> m_kHaveStriggleName;  // AI runners that entered, in order, repeats kept

  void OnAwake() override { TriggleBase::OnAwake(); }
  void OnEnter(engine::Collider& other) override;
  void OnEnd(engine::Collider& other) override;
  // Whether the AI runner of that name is to wait here / has entered (exact text equality).
  bool NeedWaitStatu(const std::string& name) const;
  bool NowEnterStatue(const std::string& name) const;
  // Empties both name lists.
  void ClearData();
  void OnDisable() override { ClearData(); }

  void SetAIWaitMainPlayerTag(const std::string& name) { m_kWaitPlayerNames.push_back(name); }

  engine::Ref<Player> LastPlayer() const { return m_kPlayer; }

  static void Register(engine::TypeRegistry& r);

 private:
  engine::Ref<Player> m_kPlayer;  // the runner of the latest enter or leave; null for other colliders
};

#include "game/NoNullMacro.h"

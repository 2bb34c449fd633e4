/*
 * Marks runners as hidden between entering and leaving the spot, with separate bookkeeping for the
 * two kinds. An AI runner's name goes on the entered list and a random draw picks its next move;
 * the main runner instead gets its danger display and hiding timer reset. Leaving takes an AI name
 * off the wait list but not off the entered list, so NowEnterStatue stays true until ClearData.
 */
#include "game/triggers/HideCatchTriigle.h"

#include <algorithm>

#include "game/flow/GameEntrance.h"
#include "game/runners/Emoticon.h"
#include "game/runners/Player.h"
#include "game/ui/ScreenState.h"

namespace {

constexpr int kWalkOnDraws = 6;  // draws 1..6 of 1..9 walk on; 7..9 wait

}  // namespace

void HideCatchTriigle::OnEnter(engine::Collider& other) {
  m_kPlayer = RunnerOf(other);
  if (!m_kPlayer) return;
  Player& runner = *m_kPlayer;
  runner.m_bIsEnterWall = true;
  // Assigned, not added up: entering the spot with index 3 gives 3, whatever was there before.
  runner.m_iHideBoxCount = HideIndex;
  if (runner.m_kPlayerType == PlayerType::AI) {
    m_kHaveStriggleName.push_back(runner.m_sRoleName);
    // The upper bound is exclusive, so the draw is 1 to 9: 6 still walks on, 7 waits, which makes
    // walking on two chances in three.
    const int draw = engine::Random::Range(1, 10);
    runner.SetKAiThinkType(draw <= kWalkOnDraws ? AIThinkType::WALK : AIThinkType::WAIT);
    return;
  }
  ShowDanger(false);
  if (hidetype == HideCatchType::USE) runner.isCreateJobPolice = false;
  if (m_kGameEntrance->IsHaveNearPolice(m_kPlayer)) runner.m_kMainPlayerEmotion->ShowEmoji(Emoticon::EmoticonType::Nervous);
}

void HideCatchTriigle::OnEnd(engine::Collider& other) {
  m_kPlayer = RunnerOf(other);
  if (!m_kPlayer) return;
  Player& runner = *m_kPlayer;
  runner.m_bIsEnterWall = false;
  if (runner.m_kPlayerType == PlayerType::AI) {
    // Removes the first match only, so a name listed twice still waits once more. The end check is
    // needed because erasing end() is undefined.
    auto it = std::find(m_kWaitPlayerNames.begin(), m_kWaitPlayerNames.end(), runner.m_sRoleName);
    if (it != m_kWaitPlayerNames.end()) m_kWaitPlayerNames.erase(it);
    return;
  }
  runner.m_fHideCatchBoxDetailTime = 0;
}

bool HideCatchTriigle::NeedWaitStatu(const std::string& name) const { return ListsName(m_kWaitPlayerNames, name); }

bool HideCatchTriigle::NowEnterStatue(const std::string& name) const { return ListsName(m_kHaveStriggleName, name); }

void HideCatchTriigle::ClearData() {
  m_kWaitPlayerNames.clear();
  m_kHaveStriggleName.clear();
}

void HideCatchTriigle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<HideCatchTriigle>("HideCatchTriigle");
  BaseFields(b)
      .Field("HideIndex", &HideCatchTriigle::HideIndex)
      .Field("hidetype", &HideCatchTriigle::hidetype)
      .Field("m_kWaitPlayerNames", &HideCatchTriigle::m_kWaitPlayerNames)
      .Field("m_kHaveStriggleName", &HideCatchTriigle::m_kHaveStriggleName);
}

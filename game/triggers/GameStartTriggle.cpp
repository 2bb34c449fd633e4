/*
 * Handles two kinds of arrival at the start line. The main runner's arrival switches the game to
 * its playing view, shows the touch hint and sends the AI runners off towards their start
 * positions. An AI runner's own arrival puts it in IDLE. The controller's runner list and game
 * state link the two.
 */
#include "game/triggers/GameStartTriggle.h"

#include <cstddef>
#include <string>

#include "engine/physics/collider.h"
#include "game/flow/GameEntrance.h"
#include "game/runners/Emoticon.h"
#include "game/runners/Player.h"
#include "game/ui/UIcontrol.h"

void GameStartTriggle::OnAwake() { TriggleBase::OnAwake(); }

void GameStartTriggle::OnEnter(engine::Collider& other) {
  engine::Ref<Player> runner = RunnerOf(other);
  if (!runner) return;

  // AI arrivals return early, so a rival never opens the in-game screen or sends the others off.
  if (runner->m_kPlayerType == PlayerType::AI) {
    // Before the first touch the rival waits here; afterwards it keeps deciding.
    if (m_kGameEntrance->m_kGameStatue == GameStatueType::START) runner->CloseAiThink();
    runner->SetKAiThinkType(AIThinkType::IDLE);
    runner->ResetAnimatorState(RoleExcuteState::IDLE);
    return;
  }

  runner->m_kMainPlayerEmotion->ShowEmoji(Emoticon::EmoticonType::EnterGame);
  runner->SetTouchControlState(false);
  runner->m_kGameEntrance->SetGameStatues(CameraFollowStatue::Playing);
  runner->ResetAnimatorState(RoleExcuteState::IDLE);

  engine::GameObject& gameUI = *UIcontrol::Instance->GameUI;
  gameUI.SetActive(true);
  engine::Ref<engine::Transform> hint = gameUI.transform().GetChild(0);
  // Checked before the dereference below, so a screen without children is reported by name.
  LD_FAIL_IF(!hint, gameUI.name(),
             "template fault: GameStartTriggle: in-game screen '" + gameUI.name() +
                 "' has no first child (the touch hint); give it one");
  hint->gameObject().SetActive(true);

  // By index: the list belongs to the controller and is only read here.
  const std::vector<engine::Ref<Player>>& runners = m_kGameEntrance->m_kRolesPlayers;
  // Goes over the whole list, so a rival already standing at the line is sent as well. The main
  // runner is skipped and keeps the IDLE set above.
  for (std::size_t i = 0; i < runners.size(); ++i) {
    Player& p = *runners[i];
    if (p.m_kPlayerType != PlayerType::AI) continue;
    p.ResetAnimatorState(RoleExcuteState::RUN);
    p.SetKAiThinkType(AIThinkType::WALK_START_POS);
  }
}

void GameStartTriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<GameStartTriggle>("GameStartTriggle");
  BaseFields(b);
}

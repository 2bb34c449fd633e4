#include "game/triggers/EndGameJumpTriggle.h"

#include <climits>
#include <cstddef>

#include "game/flow/GameEntrance.h"
#include "game/runners/Player.h"

void EndGameJumpTriggle::OnEnter(engine::Collider& other) {
  engine::Ref<Player> runner = RunnerOf(other);
  if (!runner) return;

  GameEntrance& game = *m_kGameEntrance;
  game.PlayCarAnim(CarAnimation::CarStatueType::OpenDor);
  if (runner->m_kPlayerType == PlayerType::AI)
    runner->SetKAiThinkType(AIThinkType::JUMPTOCAR);
  else
    runner->ResetAnimatorState(RoleExcuteState::JUMPTOCAR);

  // The next finisher, if the list has one at the counter: a runner that reaches the jump point
  // without being sent must not read past the list.
  const int k = game.m_EndJumpInCarCount;
  if (k >= 0 && static_cast<std::size_t>(k) < game.m_kEndPlayers.size()) {
    Player& next = *game.m_kEndPlayers[static_cast<std::size_t>(k)];
    if (next.m_kPlayerType == PlayerType::AI)
      next.SetKAiThinkType(AIThinkType::WALK_JUMP_POS);
    else
      next.ResetAnimatorState(RoleExcuteState::Walk_TO_JUMP_POS);
  }
  if (game.m_EndJumpInCarCount < INT_MAX) ++game.m_EndJumpInCarCount;
}

void EndGameJumpTriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<EndGameJumpTriggle>("EndGameJumpTriggle");
  BaseFields(b);
}

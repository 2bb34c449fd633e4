#include "game/triggers/EndGameJumpTriggle.h"

#include <climits>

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

  // The next finisher, if the list still has one: a runner that reaches the jump point without
  // being sent must not read past the list.
  if (Player* next = game.NextBoardingRunner()) GameEntrance::SendToJumpPoint(*next);
  if (game.m_EndJumpInCarCount < INT_MAX) ++game.m_EndJumpInCarCount;
}

void EndGameJumpTriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<EndGameJumpTriggle>("EndGameJumpTriggle");
  BaseFields(b);
}

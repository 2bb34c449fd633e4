/*
 * Takes each landing runner out of the scene, then compares the controller's boarding counter with
 * its finisher list to decide whether to schedule the drive-off.
 */
#include "game/triggers/JumpToCarTriggle.h"

#include <cstddef>

#include "engine/tween/tweens.h"
#include "game/flow/GameEntrance.h"
#include "game/runners/Player.h"

void JumpToCarTriggle::OnEnter(engine::Collider& other) {
  engine::Ref<Player> runner = RunnerOf(other);
  if (!runner) return;

  engine::Ref<GameEntrance> game = m_kGameEntrance;
  game->PlayCarAnim(CarAnimation::CarStatueType::JumpIn);
  runner->ResetAnimatorState(RoleExcuteState::NULL);
  runner->gameObject().SetActive(false);

  // Every finisher has passed the jump point once the counter is one past the list.
  const int count = game->m_EndJumpInCarCount;
  // With 3 finishers the counter must be 4. Testing for less than 1 first keeps a negative count
  // from turning into a huge unsigned value.
  if (count < 1 || static_cast<std::size_t>(count) != game->m_kEndPlayers.size() + 1) return;
  engine::Sequence seq = engine::tween::NewSequence();
  seq.Append(engine::tween::Move(transform(), transform().position(), 0.0f));
  // The lambda holds its own copy of the reference, since the local one is gone when the callback
  // runs.
  seq.InsertCallback(kDriveOffDelay, [game] {
    game->PlayCarAnim(CarAnimation::CarStatueType::Drive);
    game->ViectoryGame();
  });
  seq.SetLink(*this);
}

void JumpToCarTriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<JumpToCarTriggle>("JumpToCarTriggle");
  BaseFields(b);
}

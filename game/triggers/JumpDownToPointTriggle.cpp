/*
 * Ends a jump by putting the runner that arrives into IDLE; colliders that RunnerOf does not
 * resolve are ignored.
 */
#include "game/triggers/JumpDownToPointTriggle.h"

#include "engine/physics/collider.h"
#include "game/runners/Player.h"

void JumpDownToPointTriggle::OnAwake() { TriggleBase::OnAwake(); }

void JumpDownToPointTriggle::OnEnter(engine::Collider& other) {
  engine::Ref<Player> runner = RunnerOf(other);
  if (!runner) return;
  // The trigger sets the animator state and nothing else itself.
  runner->ResetAnimatorState(RoleExcuteState::IDLE);
}

void JumpDownToPointTriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<JumpDownToPointTriggle>("JumpDownToPointTriggle");
  BaseFields(b);
}

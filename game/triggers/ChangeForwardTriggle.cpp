#include "game/triggers/ChangeForwardTriggle.h"

#include "engine/physics/collider.h"
#include "game/runners/Player.h"

void ChangeForwardTriggle::OnAwake() { TriggleBase::OnAwake(); }

void ChangeForwardTriggle::OnEnter(engine::Collider& other) {
  engine::Ref<Player> runner = RunnerOf(other);
  if (!runner) return;
  bool jumpLeg = runner->ChangeForward();
  if (runner->KNowRoleExcuteState() == RoleExcuteState::JUMP) {
    // A jump ends at the first corner that does not start another one.
    if (jumpLeg) return;
    runner->SetTouchControlState(false);
    runner->ResetAnimatorState(RoleExcuteState::IDLE);
    return;
  }
  if (!jumpLeg) return;
  // The jump is flown with control locked until the corner at its end.
  runner->SetTouchControlState(true);
  runner->ResetAnimatorState(RoleExcuteState::JUMP);
}

void ChangeForwardTriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<ChangeForwardTriggle>("ChangeForwardTriggle");
  BaseFields(b);
}

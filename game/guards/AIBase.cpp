#include "game/guards/AIBase.h"

#include "engine/anim/animator.h"

void AIBase::Awake() { OnAwake(); }

void AIBase::Update() {
  OnRandomUpdate();
  OnAnimatorUpdate();
}

void AIBase::LateUpdate() { OnUpdate(); }

void AIBase::OnAwake() {
  m_kAnimator = GetComponentInChildren<engine::Animator>();
  m_kNowRoleExcuteState = RoleExcuteState::IDLE;
}

void AIBase::OnUpdate() { OnAIStateUpdate(); }

const char* ToString(AIBase::OutpostAIState v) {
  switch (v) {
    case AIBase::OutpostAIState::NULL: return "NULL";
    case AIBase::OutpostAIState::STAND: return "STAND";
    case AIBase::OutpostAIState::WALK: return "WALK";
    case AIBase::OutpostAIState::RORATE: return "RORATE";
    case AIBase::OutpostAIState::RORATE_WAIT: return "RORATE_WAIT";
    case AIBase::OutpostAIState::CHECK: return "CHECK";
    case AIBase::OutpostAIState::CATCH: return "CATCH";
    case AIBase::OutpostAIState::CATCH_WAIT: return "CATCH_WAIT";
    case AIBase::OutpostAIState::ATTACK: return "ATTACK";
    case AIBase::OutpostAIState::SPECIAL_CHECK: return "SPECIAL_CHECK";
  }
  return "";
}

const char* ToString(AIBase::OutpostType v) {
  switch (v) {
    case AIBase::OutpostType::NULL: return "NULL";
    case AIBase::OutpostType::POLICE: return "POLICE";
    case AIBase::OutpostType::STATIC_LIGHT: return "STATIC_LIGHT";
    case AIBase::OutpostType::DY_LIGHT: return "DY_LIGHT";
    case AIBase::OutpostType::JOBPOLICE: return "JOBPOLICE";
  }
  return "";
}

void AIBase::Register(engine::TypeRegistry& r) {
  r.Enum<OutpostType>({{"NULL", 0}, {"POLICE", 1}, {"STATIC_LIGHT", 2}, {"DY_LIGHT", 3}, {"JOBPOLICE", 4}});
  r.Enum<OutpostAIState>({{"NULL", 0}, {"STAND", 1}, {"WALK", 2}, {"RORATE", 3}, {"RORATE_WAIT", 4}, {"CHECK", 5},
                          {"CATCH", 6}, {"CATCH_WAIT", 7}, {"ATTACK", 8}, {"SPECIAL_CHECK", 9}});
  r.Enum<TrrigeStuckType>({{"NULL", 0}, {"AWAKE", 1}, {"END", 2}});
  auto b = r.Component<AIBase>("AIBase");
  BaseFields(b);
}

/*
 * Routes the engine's callbacks into the overridable guard steps. The state machine runs in
 * LateUpdate, after the animation step in Update, so a state changed there reaches
 * OnAnimatorUpdate only in the next frame.
 */
#include "game/guards/AIBase.h"

#include "engine/anim/animator.h"

void AIBase::Awake() { OnAwake(); }

void AIBase::Update() {
  OnRandomUpdate();
  OnAnimatorUpdate();
}

void AIBase::LateUpdate() { OnUpdate(); }

void AIBase::OnAwake() {
  // A guard that overrides OnAwake has to call this version too, or m_kAnimator is not looked up.
  m_kAnimator = GetComponentInChildren<engine::Animator>();
  m_kNowRoleExcuteState = RoleExcuteState::IDLE;
}

void AIBase::OnUpdate() { OnAIStateUpdate(); }

namespace {
constexpr EnumName kOutpostStates[] = {{"NULL", 0},  {"STAND", 1},      {"WALK", 2},  {"RORATE", 3},
                                       {"RORATE_WAIT", 4}, {"CHECK", 5}, {"CATCH", 6}, {"CATCH_WAIT", 7},
                                       {"ATTACK", 8}, {"SPECIAL_CHECK", 9}};
constexpr EnumName kOutpostTypes[] = {{"NULL", 0}, {"POLICE", 1}, {"STATIC_LIGHT", 2}, {"DY_LIGHT", 3}, {"JOBPOLICE", 4}};
}  // namespace

const char* ToString(AIBase::OutpostAIState v) { return NameIn(kOutpostStates, v); }
const char* ToString(AIBase::OutpostType v) { return NameIn(kOutpostTypes, v); }

void AIBase::Register(engine::TypeRegistry& r) {
  RegisterEnumNames<OutpostType>(r, kOutpostTypes);
  RegisterEnumNames<OutpostAIState>(r, kOutpostStates);
  r.Enum<TrrigeStuckType>({{"NULL", 0}, {"AWAKE", 1}, {"END", 2}});
  // Named because BaseFields takes the binder by non-const reference, which a temporary cannot
  // bind to.
  auto b = r.Component<AIBase>("AIBase");
  BaseFields(b);
}

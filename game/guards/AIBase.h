#pragma once
// Base of every guard (police guards and searchlights): turns the engine's wake, frame and
// after-frame calls into the IAILogic slots, keeps the guard's animation controller and action,
// and declares the guard enumerations shared by sectors, guards, level assembly and triggers.
#include <cstdint>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"
#include "game/guards/IAILogic.h"

namespace engine {
class Animator;
}

class AIBase : public engine::Behaviour, public IAILogic {
 public:
  // What kind of guard a component or a view sector belongs to.
  enum class OutpostType : std::int32_t { NULL = 0, POLICE = 1, STATIC_LIGHT = 2, DY_LIGHT = 3, JOBPOLICE = 4 };

  // A police guard's state.
  enum class OutpostAIState : std::int32_t {
    NULL = 0,
    STAND = 1,
    WALK = 2,
    RORATE = 3,
    RORATE_WAIT = 4,
    CHECK = 5,
    CATCH = 6,
    CATCH_WAIT = 7,
    ATTACK = 8,
    SPECIAL_CHECK = 9,
  };

  // What a police guard's current patrol walk is for.
  enum class TrrigeStuckType : std::int32_t { NULL = 0, AWAKE = 1, END = 2 };

  float m_kAIStateLifeTime = 0;                     // s loaded into the stand timer after a walk
  float m_kCheckLifeTime = 0;                       // s; not read
  engine::Ref<engine::Animator> m_kAnimator;        // found at wake; may be absent
  RoleExcuteState m_kNowRoleExcuteState = RoleExcuteState::IDLE;  // selects the animation

  // --- engine entry points; guards replace the IAILogic slots instead ---
  void Awake() final;       // OnAwake
  void Update() final;      // OnRandomUpdate, then OnAnimatorUpdate
  void LateUpdate() final;  // OnUpdate

  // Finds the first animation controller on this object or below it; action IDLE.
  void OnAwake() override;
  // Runs the state machine once.
  void OnUpdate() override;
  void OnAIStateUpdate() override {}
  void OnRandomUpdate() override {}
  void OnAnimatorUpdate() override {}

  void ResetAnimatorState() {}

  static void Register(engine::TypeRegistry& r);
  // Adds the base's template fields to a derived guard's registration.
  template <class T>
  static engine::ComponentBinder<T>& BaseFields(engine::ComponentBinder<T>& b) {
    return b.Field("m_kAIStateLifeTime", &AIBase::m_kAIStateLifeTime)
        .Field("m_kCheckLifeTime", &AIBase::m_kCheckLifeTime)
        .Field("m_kAnimator", &AIBase::m_kAnimator)
        .Field("m_kNowRoleExcuteState", &AIBase::m_kNowRoleExcuteState);
  }
};

const char* ToString(AIBase::OutpostAIState v);
const char* ToString(AIBase::OutpostType v);

#include "game/NoNullMacro.h"

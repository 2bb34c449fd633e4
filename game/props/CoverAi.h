#pragma once
// A cover prop that opens and closes by animation.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

namespace engine {
class Animator;
}

class CoverAi : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> m_CoverAnimator;  // the first child's, taken on wake; null without one
  CoverStatue m_CoverStatue = CoverStatue::CLOSE;

  void Awake() override;
  // Stores the state and plays "open_2" (OPEN) or "Close" (CLOSE).
  void PlayAnimation(CoverStatue statue);

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

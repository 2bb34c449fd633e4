#pragma once
// The placeholders of a level template that the level assembly replaces with live guards,
// covers and the car, and the parents of the start and end wall pieces.
#include <vector>

#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

class ArtLevelClone : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> m_kPoliceTrans;  // guard posts, each with an IDdata
  engine::Ref<engine::Transform> m_kEscapeCar;                 // car placeholder; may be absent
  std::vector<engine::Ref<engine::Transform>> m_kCovers;       // cover placeholders, each with an IDdata
  engine::Ref<engine::Transform> m_startboobWall;              // children: start-wall pieces
  engine::Ref<engine::Transform> m_endBoobWall;                // children: end-wall pieces

  // Hides the guard posts and the car placeholder; covers are hidden by the level assembly.
  void Awake() override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

#pragma once
// Pins point 0 of a searchlight's beam and its ground light to the object it sits on (the spot).
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

namespace engine {
class LineRenderer;
}

class lightpos : public engine::Behaviour {
 public:
  engine::Ref<engine::LineRenderer> m_kLightLine;  // the beam (template)
  engine::Ref<engine::Transform> LightGround;      // the ground light (template)

  void Start() override {}
  void Update() override;

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

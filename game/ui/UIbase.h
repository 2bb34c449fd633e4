#pragma once
// One row of the win ranking: the runner's name and the first-place badge.
#include "engine/core/core.h"
#include "game/flow/GameEnums.h"

namespace engine {
class Text;
}

class UIbase : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::GameObject> GJobject;  // badge shown on row 1 when the main runner wins it

  static void Register(engine::TypeRegistry& r);
};

#include "game/NoNullMacro.h"

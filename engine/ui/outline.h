#pragma once
// An outline drawn around the Text (or Image) on the same object.
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/vector.h"

namespace engine {

class Outline : public Behaviour {
 public:
  Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 effectDistance{1.0f, -1.0f};  // canvas units
};

}  // namespace engine

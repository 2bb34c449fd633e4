#pragma once
// What a fade needs of a drawn thing: the colour whose alpha it moves. The UI's widgets (Image,
// Text) are fadeable, so the tween module fades them without knowing the UI module.
#include "engine/core/color.h"

namespace engine {

class Fadeable {
 public:
  virtual Color& fadeColor() = 0;

 protected:
  ~Fadeable() = default;
};

}  // namespace engine

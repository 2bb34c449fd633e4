#pragma once
// A textured (or plain) rectangle.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  // Sprite name the renderer looks up; empty draws a plain rectangle in `color`.
  std::string sprite;
};

}  // namespace engine

#pragma once
// A built-in shape for the renderer to draw at its object's transform: the level's walls, props
// and stand-in bodies. Data only. Sizes are full extents in local units:
//   Box      size.x × size.y × size.z
//   Sphere   diameter size.x
//   Capsule  diameter size.x, total height size.y, along local y
//   Cylinder diameter size.x, height size.y, along local y
//   Plane    size.x × size.z in the local x-z plane, facing +y
// Its look is the material of a MeshRenderer on the same object when there is one (which then
// also decides visibility), else its own `material`.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/vector.h"
#include "engine/render/material.h"

namespace engine {

enum class PrimitiveShape { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };

class Primitive final : public Behaviour {
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Vector3 size = Vector3::one();
  Vector3 center = Vector3::zero();  // local offset of the shape's centre
  std::shared_ptr<const Material> material;
};

}  // namespace engine

#pragma once
// Unit meshes of the built-in shapes, made once on the CPU and uploaded by the back end.
// Box, sphere and cylinder span -0.5..0.5; the plane is 1 × 1 in x-z facing +y. The capsule is
// a sphere of diameter 1 split at its equator: `cap` is +1 on the upper half and -1 on the lower,
// and the vertex shader moves each half out along y to give the capsule its height.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/primitive.h"

namespace platform {

struct LitVertex {
  float pos[3];
  float normal[3];
  float cap;  // -1, 0 or +1: which capsule half the vertex belongs to
};

struct UnitMesh {
  std::vector<LitVertex> vertices;
  std::vector<std::uint16_t> indices;
};

constexpr int kShapeCount = 5;
UnitMesh MakeUnitMesh(engine::PrimitiveShape shape);

}  // namespace platform

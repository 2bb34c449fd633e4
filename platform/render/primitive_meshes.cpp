/*
 * Generates the vertices and 16-bit triangle indices of the built-in shapes from loops and small
 * tables. MakeUnitMesh picks a generator, which appends vertices through Add and joins them
 * through Quad or, for the cylinder's ends, a triangle fan. Vertices are shared only where the
 * normal is shared too, so flat faces and rims keep hard edges. The corner order given to Quad
 * decides which side survives culling, so it must stay consistent between shapes.
 */
#include "platform/render/primitive_meshes.h"

#include <cmath>
#include <utility>

namespace platform {
namespace {

constexpr float kPi = 3.14159265f;

void Add(UnitMesh& m, float x, float y, float z, float nx, float ny, float nz, float cap = 0) {
  m.vertices.push_back({{x, y, z}, {nx, ny, nz}, cap});
}
// The corners go round the outline in order; both triangles share the diagonal a-c and keep that
// winding.
void Quad(UnitMesh& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

UnitMesh Box() {
  UnitMesh m;
  // Each face: its normal and two in-plane axes.
  const float faces[6][9] = {{1, 0, 0, 0, 0, 1, 0, 1, 0},  {-1, 0, 0, 0, 0, -1, 0, 1, 0},
                             {0, 1, 0, 1, 0, 0, 0, 0, 1},  {0, -1, 0, 1, 0, 0, 0, 0, -1},
                             {0, 0, 1, -1, 0, 0, 0, 1, 0}, {0, 0, -1, 1, 0, 0, 0, 1, 0}};
  for (const auto& f : faces) {
    auto base = static_cast<std::uint16_t>(m.vertices.size());
    for (int k = 0; k < 4; ++k) {
      // k walks the outline as (-,-), (+,-), (+,+), (-,+) in u and v, the order Quad needs.
      float u = (k == 0 || k == 3) ? -0.5f : 0.5f;
      float v = (k < 2) ? -0.5f : 0.5f;
      Add(m, f[0] * 0.5f + f[3] * u + f[6] * v, f[1] * 0.5f + f[4] * u + f[7] * v,
          f[2] * 0.5f + f[5] * u + f[8] * v, f[0], f[1], f[2]);
    }
    Quad(m, base, base + 1, base + 2, base + 3);
  }
  return m;
}

// Latitude rings from the top pole to the bottom; a capsule duplicates the equator ring so each
// half can move on its own.
UnitMesh Sphere(bool capsule) {
  UnitMesh m;
  const int seg = 20, rings = capsule ? 12 : 12;
  std::vector<float> lat;
  for (int r = 0; r <= rings; ++r) {
    lat.push_back(kPi * static_cast<float>(r) / rings);
    // The second equator ring makes 14 rings instead of 13. The ring count must stay even, or no
    // ring falls on the equator.
    if (capsule && r == rings / 2) lat.push_back(kPi * 0.5f);
  }
  const int ringCount = static_cast<int>(lat.size());
  bool upper = true;
  for (int r = 0; r < ringCount; ++r) {
    float phi = lat[static_cast<std::size_t>(r)];
    // The repeated latitude marks the start of the lower half. The test is exact, so both ways of
    // computing half of pi must round to the same float.
    if (capsule && r > 0 && lat[static_cast<std::size_t>(r - 1)] == phi) upper = false;
    float cap = capsule ? (upper ? 1.0f : -1.0f) : 0.0f;
    // The last column repeats the first, so the index code can use s + 1 without wrapping round.
    for (int s = 0; s <= seg; ++s) {
      float th = 2 * kPi * static_cast<float>(s) / seg;
      float nx = std::sin(phi) * std::cos(th), ny = std::cos(phi), nz = std::sin(phi) * std::sin(th);
      Add(m, nx * 0.5f, ny * 0.5f, nz * 0.5f, nx, ny, nz, cap);
    }
  }
  // In a capsule the band between the two equator rings has no height here; it becomes the
  // straight wall once the halves are moved apart. At the poles one triangle of each quad
  // collapses to no area.
  for (int r = 0; r + 1 < ringCount; ++r)
    for (int s = 0; s < seg; ++s) {
      auto a = static_cast<std::uint16_t>(r * (seg + 1) + s);
      auto b = static_cast<std::uint16_t>((r + 1) * (seg + 1) + s);
      Quad(m, a, b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(a + 1));
    }
  return m;
}

UnitMesh Cylinder() {
  UnitMesh m;
  const int seg = 20;
  for (int s = 0; s <= seg; ++s) {
    float th = 2 * kPi * static_cast<float>(s) / seg;
    float x = std::cos(th), z = std::sin(th);
    Add(m, x * 0.5f, 0.5f, z * 0.5f, x, 0, z);
    Add(m, x * 0.5f, -0.5f, z * 0.5f, x, 0, z);
  }
  // Even indices are the top rim and odd ones the bottom, so a, a + 1, a + 3, a + 2 goes round one
  // wall panel.
  for (int s = 0; s < seg; ++s) {
    auto a = static_cast<std::uint16_t>(s * 2);
    Quad(m, a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 3), static_cast<std::uint16_t>(a + 2));
  }
  // The ends get their own rim vertices because their normals point along y (y * 2 is +1 or -1),
  // not outward like the wall's.
  for (float y : {0.5f, -0.5f}) {
    auto centre = static_cast<std::uint16_t>(m.vertices.size());
    Add(m, 0, y, 0, 0, y * 2, 0);
    for (int s = 0; s <= seg; ++s) {
      float th = 2 * kPi * static_cast<float>(s) / seg;
      Add(m, std::cos(th) * 0.5f, y, std::sin(th) * 0.5f, 0, y * 2, 0);
    }
    for (int s = 0; s < seg; ++s) {
      auto p = static_cast<std::uint16_t>(centre + 1 + s), q = static_cast<std::uint16_t>(centre + 2 + s);
      // Seen from below, the same rim order runs the other way, so the bottom fan swaps it.
      if (y < 0) std::swap(p, q);
      m.indices.insert(m.indices.end(), {centre, p, q});
    }
  }
  return m;
}

UnitMesh Plane() {
  UnitMesh m;
  Add(m, -0.5f, 0, -0.5f, 0, 1, 0);
  Add(m, 0.5f, 0, -0.5f, 0, 1, 0);
  Add(m, 0.5f, 0, 0.5f, 0, 1, 0);
  Add(m, -0.5f, 0, 0.5f, 0, 1, 0);
  Quad(m, 0, 1, 2, 3);
  return m;
}

}  // namespace

// Every shape winds its outer faces counter-clockwise as the camera sees them (GL's default front
// face under the renderer's projection), so the back faces can be culled.
UnitMesh MakeUnitMesh(engine::PrimitiveShape shape) {
  switch (shape) {
    case engine::PrimitiveShape::Box: return Box();
    case engine::PrimitiveShape::Sphere: return Sphere(false);
    case engine::PrimitiveShape::Capsule: return Sphere(true);
    case engine::PrimitiveShape::Cylinder: return Cylinder();
    case engine::PrimitiveShape::Plane: return Plane();
  }
  // Reached only by a value outside the cases above; a box is returned so the caller still gets a
  // drawable mesh.
  return Box();
}

}  // namespace platform

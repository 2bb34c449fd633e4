#pragma once
// Appends quads to a vertex stream (four vertices each; the back end's shared index buffer
// turns them into two triangles).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector.h"
#include "platform/render/draw_lists.h"

namespace platform {

inline std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

inline void PushQuad(std::vector<QuadVertex>& out, const engine::Vector3 (&corners)[4], const float (&uv)[4],
                     const engine::Color& c, QuadMode mode, float edge = 0.5f) {
  // corners: bottom-left, bottom-right, top-right, top-left; uv: u0, v0 (top), u1, v1 (bottom)
  const float us[4] = {uv[0], uv[2], uv[2], uv[0]};
  const float vs[4] = {uv[3], uv[3], uv[1], uv[1]};
  const std::uint8_t col[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  for (int i = 0; i < 4; ++i)
    out.push_back({{corners[i].x, corners[i].y, corners[i].z}, {us[i], vs[i]}, {col[0], col[1], col[2], col[3]},
                   static_cast<float>(mode), edge});
}

// A screen rectangle in pixels.
inline void PushRect(std::vector<QuadVertex>& out, float x0, float y0, float x1, float y1, const float (&uv)[4],
                     const engine::Color& c, QuadMode mode, float edge = 0.5f) {
  const engine::Vector3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  PushQuad(out, corners, uv, c, mode, edge);
}

}  // namespace platform

/*
 * Edits and reads a line's list of points, keeping its length between 0 and kMaxPositions and
 * turning an index outside the list into a warning instead of a stray memory access.
 */
#include "engine/render/line_renderer.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"

namespace engine {

// One flag serves reads and writes alike, so a bad SetPosition also silences later GetPosition
// warnings; it is mutable because GetPosition is const.
void LineRenderer::WarnIndex(const char* op, int index) const {
  if (warned_) return;
  warned_ = true;
  Debug::LogWarning(std::string("LineRenderer on '") + gameObject().name() + "': " + op + " index " +
                    std::to_string(index) + " outside its " + std::to_string(positionCount()) +
                    " positions; ignored (set positionCount or the template's positions)");
}

void LineRenderer::SetPositionCount(int count) {
  positions_.resize(static_cast<std::size_t>(Mathf::Clamp(count, 0, kMaxPositions)), Vector3::zero());
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    WarnIndex("SetPosition", index);
    return;
  }
  positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    WarnIndex("GetPosition", index);
    return Vector3::zero();
  }
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
  // The cap is applied before copying: given 70000 points, the first 65536 are kept.
  const std::size_t n = std::min(positions.size(), static_cast<std::size_t>(kMaxPositions));
  positions_.assign(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace engine

#pragma once
// A polyline drawn as a flat strip (the searchlight beams). Positions are world points when
// useWorldSpace is set (the default), else local to the object.
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/vector.h"
#include "engine/render/material.h"

namespace engine {

class LineRenderer final : public Behaviour {
 public:
  static constexpr int kMaxPositions = 65536;

  bool useWorldSpace = true;
  bool loop = false;        // joins the last position back to the first
  float startWidth = 1.0f;  // world units at position 0
  float endWidth = 1.0f;    // at the last position
  Color startColor = Color::white();
  Color endColor = Color::white();
  std::shared_ptr<const Material> material;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // New positions are zero; a negative count gives 0, counts above kMaxPositions are capped.
  void SetPositionCount(int count);
  // An index outside 0..positionCount-1 is ignored (one warning per renderer).
  void SetPosition(int index, Vector3 position);
  // Zero for an index outside the positions (one warning per renderer).
  Vector3 GetPosition(int index) const;
  // Replaces every position (and the count).
  void SetPositions(const std::vector<Vector3>& positions);
  const std::vector<Vector3>& positions() const { return positions_; }

 private:
  void WarnIndex(const char* op, int index) const;

  std::vector<Vector3> positions_;
  mutable bool warned_ = false;
};

}  // namespace engine

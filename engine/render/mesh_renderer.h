#pragma once
// Draws its object's MeshFilter mesh (or its Primitive) with a shared material while enabled and
// active.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class MeshRenderer final : public Behaviour {
 public:
  // Null draws with the renderer's default look (opaque white).
  const std::shared_ptr<const Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<const Material> m) { material_ = std::move(m); }

 private:
  std::shared_ptr<const Material> material_;
};

}  // namespace engine

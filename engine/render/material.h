#pragma once
// A surface look: a lit colour and an optional emission. Loaded from assets/<path>.json
// ({"color": [r, g, b, a], "emission": [r, g, b]}) and shared read-only by every renderer
// naming it; swapping looks at run time means assigning another Material, not editing one.
#include <memory>
#include <string>

#include "engine/assets/type_registry.h"
#include "engine/core/color.h"

namespace engine {

struct Material {
  std::string name;  // the asset's "name", else its file name
  Color color = Color::white();
  bool hasEmission = false;
  Color emission = Color::black();  // added unlit when hasEmission; alpha unused
};

template <>
struct AssetTraits<Material> {
  static std::shared_ptr<const Material> Parse(const Json& j, DecodeContext& ctx);
};

}  // namespace engine

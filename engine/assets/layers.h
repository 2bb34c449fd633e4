#pragma once
// The 32 physics layers and their names, from the project settings asset
// "ProjectSettings/Layers" ({"layers": {"8": "Runner", ...}}); built-in names otherwise.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  static constexpr int kAll = ~0;
  // Layer index of a name, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  // Name of a layer, or empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Mask with the bits of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  // Re-reads the settings asset (after the assets folder changes).
  static void Reload();
};

}  // namespace engine

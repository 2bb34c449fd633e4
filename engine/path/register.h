#pragma once
// Template names of the path module.
#include "engine/assets/type_registry.h"

namespace engine {

// "PathCreator": fields "points" (list of [x, y, z], local), "isClosed", "spacing".
// Enum EndOfPathInstruction: "Loop", "Reverse", "Stop" (or 0, 1, 2).
void RegisterPathTypes(TypeRegistry& r);

}  // namespace engine

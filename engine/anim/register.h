#pragma once
// Template names of the animation module's components.
#include "engine/assets/type_registry.h"

namespace engine {

// "Animator": fields "controller" (resource path of an AnimatorController asset) and "speed".
void RegisterAnimTypes(TypeRegistry& r);

}  // namespace engine

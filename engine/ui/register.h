#pragma once
// Template types of the widget module: Canvas, RectTransform, Image, Text, Outline, Slider,
// Button, EventSystem and the TextAnchor enum.
#include "engine/assets/type_registry.h"

namespace engine {

void RegisterUiTypes(TypeRegistry& r);

}  // namespace engine

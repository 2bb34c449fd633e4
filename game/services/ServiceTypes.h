#pragma once
// Template types of the services (the ad manager).
#include "engine/assets/type_registry.h"

void RegisterServiceTypes(engine::TypeRegistry& r);

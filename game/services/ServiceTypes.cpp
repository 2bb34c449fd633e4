/*
 * Passes the registry on to AdsManager, which registers its own type.
 */
#include "game/services/ServiceTypes.h"

#include "game/services/AdsManager.h"

void RegisterServiceTypes(engine::TypeRegistry& r) { AdsManager::Register(r); }

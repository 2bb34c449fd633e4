#include "game/guards/GuardTypes.h"

#include "game/guards/PathFollower.h"

void RegisterGuardTypes(engine::TypeRegistry& r) { PathFollower::Register(r); }

/*
 * Fills the one shared type registry by calling the registration function of each engine module
 * and game folder in turn. The functions are declared here by hand, so a new group needs both a
 * declaration and a call.
 */
#include "game/GameTypes.h"

#include "engine/assets/type_registry.h"
#include "game/flow/GameEnums.h"

// Each module and game folder registers its own types.
namespace engine {
void RegisterPhysicsTypes(TypeRegistry& r);
void RegisterAnimTypes(TypeRegistry& r);
void RegisterPathTypes(TypeRegistry& r);
void RegisterRenderTypes(TypeRegistry& r);
void RegisterUiTypes(TypeRegistry& r);
}  // namespace engine
// The game's functions are global while the engine's live in namespace engine. A declaration in
// the wrong namespace names another function and fails at link time.
void RegisterRunnerTypes(engine::TypeRegistry& r);
void RegisterFlowTypes(engine::TypeRegistry& r);
void RegisterGameUiTypes(engine::TypeRegistry& r);
void RegisterTriggerTypes(engine::TypeRegistry& r);
void RegisterPropTypes(engine::TypeRegistry& r);
void RegisterGuardTypes(engine::TypeRegistry& r);
void RegisterServiceTypes(engine::TypeRegistry& r);

void RegisterAllTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Instance();
  engine::RegisterPhysicsTypes(r);
  engine::RegisterAnimTypes(r);
  engine::RegisterPathTypes(r);
  engine::RegisterRenderTypes(r);
  engine::RegisterUiTypes(r);
  RegisterGameEnums(r);
  RegisterGuardTypes(r);
  RegisterRunnerTypes(r);
  RegisterFlowTypes(r);
  RegisterGameUiTypes(r);
  RegisterTriggerTypes(r);
  RegisterPropTypes(r);
  RegisterGuardTypes(r);
  RegisterServiceTypes(r);
}

/*
 * Registers the component by name, with no fields to load.
 */
#include "game/props/FieldAttackCheck.h"

void FieldAttackCheck::Register(engine::TypeRegistry& r) { r.Component<FieldAttackCheck>("FieldAttackCheck"); }

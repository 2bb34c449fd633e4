#pragma once
// Registers every component type, field and enum that templates may name: the engine modules'
// and the game's. Idempotent.
void RegisterAllTypes();

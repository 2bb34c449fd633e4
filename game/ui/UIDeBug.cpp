/*
 * Hides the debug panel and registers its handler component by name.
 */
#include "game/ui/UIDeBug.h"

void UIDeBug::OnCloseDebugUIClick() { gameObject().SetActive(false); }

void UIDeBug::Register(engine::TypeRegistry& r) { r.Component<UIDeBug>("UIDeBug"); }

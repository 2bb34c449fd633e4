/*
 * Registers the ranking row's two references as template fields.
 */
#include "game/ui/UIbase.h"

#include "engine/ui/text.h"

void UIbase::Register(engine::TypeRegistry& r) {
  r.Component<UIbase>("UIbase").Field("Name", &UIbase::Name).Field("GJobject", &UIbase::GJobject);
}

/*
 * Makes the marker known to templates under the name "Round".
 */
#include "game/props/Round.h"

void Round::Register(engine::TypeRegistry& r) { r.Component<Round>("Round"); }

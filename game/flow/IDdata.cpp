/*
 * Lets templates set the id under the key "ID".
 */
#include "game/flow/IDdata.h"

void IDdata::Register(engine::TypeRegistry& r) { r.Component<IDdata>("IDdata").Field("ID", &IDdata::ID); }

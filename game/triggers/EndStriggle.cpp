#include "game/triggers/EndStriggle.h"

void EndStriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<EndStriggle>("EndStriggle");
  BaseFields(b);
}

#include "game/triggers/PoliceTriggle.h"

void PoliceTriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<PoliceTriggle>("PoliceTriggle");
  BaseFields(b);
}

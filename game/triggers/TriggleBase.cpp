#include "game/triggers/TriggleBase.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "game/flow/GameEntrance.h"
#include "game/runners/Player.h"

void TriggleBase::Awake() { OnAwake(); }

void TriggleBase::OnTriggerEnter(engine::Collider& other) {
  if (IsVolumeSideReport(other)) OnEnter(other);
}

void TriggleBase::OnTriggerStay(engine::Collider& other) {
  if (IsVolumeSideReport(other)) OnStay(other);
}

void TriggleBase::OnTriggerExit(engine::Collider& other) {
  if (IsVolumeSideReport(other)) OnEnd(other);
}

void TriggleBase::OnAwake() {
  // A scene without a controller leaves the reference null; the handlers that need it stop at
  // their first use of it.
  engine::Ref<engine::GameObject> controller = engine::GameObject::FindWithTag("GameController");
  m_kGameEntrance = controller ? controller->GetComponent<GameEntrance>() : nullptr;
}

engine::Ref<Player> TriggleBase::RunnerOf(const engine::Collider& other) {
  return other.gameObject().GetComponent<Player>();
}

bool TriggleBase::ListsName(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool TriggleBase::IsVolumeSideReport(const engine::Collider& other) const {
  // Pairs are always (trigger volume, body). On the volume's side `other` is the body, which is
  // not a trigger; on the body's side `other` is the volume.
  return !other.isTrigger() && &other.gameObject() != &gameObject();
}

void TriggleBase::Register(engine::TypeRegistry& r) {
  r.Enum<TriggleType>({{"NULL", 0}, {"MOVE", 1}, {"STATIC", 2}, {"SPECIAL", 3}, {"END", 4}});
  auto b = r.Component<TriggleBase>("TriggleBase");
  BaseFields(b);
}

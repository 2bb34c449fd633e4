#include "game/props/RubishCar.h"

#include "engine/tween/tweens.h"
#include "game/triggers/TriggleBase.h"

void RubishCar::SetMoveRubishCar() { engine::tween::MoveX(transform(), MoveX, 10.0f); }

void RubishCar::LateUpdate() {
  float x = transform().position().x;
  engine::Transform& volume = m_kTriggleMoveTarget->transform();
  engine::Vector3 p = volume.position();
  volume.SetPosition({x, p.y, p.z});
  engine::Transform& hide = *m_kHideCollder;
  p = hide.position();
  hide.SetPosition({x, p.y, p.z});
}

void RubishCar::Register(engine::TypeRegistry& r) {
  r.Component<RubishCar>("RubishCar")
      .Field("m_kTriggleMoveTarget", &RubishCar::m_kTriggleMoveTarget)
      .Field("m_kHideCollder", &RubishCar::m_kHideCollder)
      .Field("MoveX", &RubishCar::MoveX);
}

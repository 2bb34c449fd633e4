#include "game/props/RubishCar.h"

#include "engine/tween/tweens.h"
#include "game/triggers/TriggleBase.h"

namespace {

// SetPosition, unless it would leave the local position bit for bit as it is: a transform set
// to where it stands still counts as moved (its collider is fitted again, it never settles).
void PlaceAt(engine::Transform& t, engine::Vector3 p) {
  const engine::Transform* parent = t.parent();
  const engine::Vector3 local = parent ? parent->InverseTransformPoint(p) : p;
  if (engine::SameBits(local, t.localPosition())) return;
  t.SetPosition(p);
}

}  // namespace

void RubishCar::SetMoveRubishCar() { engine::tween::MoveX(transform(), MoveX, 10.0f); }

void RubishCar::LateUpdate() {
  // Every frame, moving or not: the cart stands still until its trigger sets it rolling.
  float x = transform().position().x;
  engine::Transform& volume = m_kTriggleMoveTarget->transform();
  engine::Vector3 p = volume.position();
  PlaceAt(volume, {x, p.y, p.z});
  engine::Transform& hide = *m_kHideCollder;
  p = hide.position();
  PlaceAt(hide, {x, p.y, p.z});
}

void RubishCar::Register(engine::TypeRegistry& r) {
  r.Component<RubishCar>("RubishCar")
      .Field("m_kTriggleMoveTarget", &RubishCar::m_kTriggleMoveTarget)
      .Field("m_kHideCollder", &RubishCar::m_kHideCollder)
      .Field("MoveX", &RubishCar::MoveX);
}

#include "game/triggers/RubishCarMoveTriggle.h"

#include "engine/physics/collider.h"
#include "engine/tween/tweens.h"
#include "game/props/RubishCar.h"
#include "game/runners/Player.h"

void RubishCarMoveTriggle::OnEnter(engine::Collider& other) {
  TriggleBase::OnEnter(other);
  engine::Ref<Player> runner = RunnerOf(other);
  if (!runner || runner->m_kPlayerType != PlayerType::ROLE) return;
  // Not kept: a second entry starts another tween toward the same x, which takes over the axis.
  engine::tween::MoveX(m_car->transform(), m_car->MoveX, 10.0f);
}

void RubishCarMoveTriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<RubishCarMoveTriggle>("RubishCarMoveTriggle");
  BaseFields(b).Field("m_car", &RubishCarMoveTriggle::m_car);
}

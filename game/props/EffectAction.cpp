/*
 * Runs a particle effect against a countdown: SetShow refills it and replays the particles, and
 * Update switches the objects off once it drops below zero.
 */
#include "game/props/EffectAction.h"

#include "engine/render/particle_system.h"

void EffectAction::SetShow() {
  m_fActiveTime = 2;
  gameObject().SetActive(true);
  engine::ParticleSystem& effect = *GetComponent<engine::ParticleSystem>();
  effect.Simulate(0, true, true);
  effect.Play();
}

void EffectAction::Update() {
  m_fActiveTime -= engine::Time::deltaTime();
  if (m_fActiveTime >= 0) return;
  // This object goes off before the parent is looked up, so it is hidden even when the check below
  // fails.
  gameObject().SetActive(false);
  engine::Transform* parent = transform().parent();
  LD_FAIL_IF(!parent, gameObject().name(),
             "template fault: EffectAction on '" + gameObject().name() +
                 "' has no parent to switch off; put it under the effect it ends");
  parent->gameObject().SetActive(false);
}

void EffectAction::Register(engine::TypeRegistry& r) {
  r.Component<EffectAction>("EffectAction").Field("m_fActiveTime", &EffectAction::m_fActiveTime);
}

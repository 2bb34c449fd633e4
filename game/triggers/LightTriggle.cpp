/*
 * Catches runners that touch the lit patch and re-arms it later. Catch freezes the runner, turns
 * the light on them and spawns an arrest guard, while Update counts down and restores collider,
 * searchlight and look. Both share m_iCatchTime and the collider, whose disabled state keeps the
 * patch quiet in between.
 */
#include "game/triggers/LightTriggle.h"

#include <string>

#include "engine/assets/resources.h"
#include "engine/core/fault.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/GameEntrance.h"
#include "game/guards/LightAI.h"
#include "game/runners/ArrestPolice.h"
#include "game/runners/Player.h"

void LightTriggle::OnAwake() {
  TriggleBase::OnAwake();
  PolicePref = engine::Resources::Load("Role/LightPolice");
  SetLook(0);
}

void LightTriggle::SetLook(std::size_t i) {
  LD_FAIL_IF(i >= m_materials.size(), gameObject().name(),
             "template fault: lit patch '" + gameObject().name() + "' has " + std::to_string(m_materials.size()) +
                 " looks in m_materials, needs 2 (normal, catching); it keeps its look");
  m_mesh->SetSharedMaterial(m_materials[i]);
}

engine::Collider& LightTriggle::OwnCollider() {
  if (!m_ownCollider) m_ownCollider = GetComponent<engine::Collider>();
  return *m_ownCollider;
}

void LightTriggle::Catch(engine::Collider& other) {
  engine::Ref<Player> found = RunnerOf(other);
  // Enter and stay both lead here, so IsCatchStatue is what keeps one runner from being caught
  // again on later reports.
  if (!found || found->m_bIsEnterWall || found->IsCatchStatue) return;
  Player& runner = *found;

  SetLook(1);
  runner.IsCatchStatue = true;
  m_kLightAi->LightMoveStateChange(true, other.transform().position());
  OwnCollider().SetEnabled(false);
  runner.SetTouchControlState(true);
  engine::Ref<ArrestPolice> guard = LightAI::SpawnArrestGuard(PolicePref, runner);
  if (!guard) return;  // logged; the catch stops here
  // Set only once a guard exists; otherwise the timer keeps its old value, and if that is at or
  // below zero the next Update re-arms.
  m_iCatchTime = kRearmTime;
  runner.m_kPlayerCotroller->SetEnabled(false);
  // Listed like every catcher's arrest guard, so the next level's build switches it off: left
  // running, it would finish its arrest on a runner that level's build has destroyed.
  runner.m_kGameEntrance->m_kArrestPoliceList.push_back(guard);
}

void LightTriggle::Update() {
  m_iCatchTime -= engine::Time::deltaTime();
  // With 0.25 s frames, a catch re-arms on the fourth Update, when the timer reaches exactly 0.
  if (m_iCatchTime > 0) return;
  OwnCollider().SetEnabled(true);
  m_kLightAi->LightMoveStateChange(false, engine::Vector3::zero());
  SetLook(0);
}

void LightTriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<LightTriggle>("LightTriggle");
  BaseFields(b)
      .Field("m_kLightAi", &LightTriggle::m_kLightAi)
      .Field("m_materials", &LightTriggle::m_materials)
      .Field("m_mesh", &LightTriggle::m_mesh);
}

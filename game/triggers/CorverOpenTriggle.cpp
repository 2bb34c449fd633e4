/*
 * Asks the linked cover to play its opening animation when RunnerOf recognises the collider; other
 * colliders are ignored.
 */
#include "game/triggers/CorverOpenTriggle.h"

#include "engine/physics/collider.h"
#include "game/props/CoverAi.h"
#include "game/runners/Player.h"

void CorverOpenTriggle::OnAwake() { TriggleBase::OnAwake(); }

void CorverOpenTriggle::OnEnter(engine::Collider& other) {
  if (!RunnerOf(other)) return;
  // An opener without a cover is a valid level: nothing to open.
  if (!m_CoverAi) return;
  // Any state but CLOSE is left alone, so OPEN is requested only of a closed cover.
  if (m_CoverAi->m_CoverStatue != CoverStatue::CLOSE) return;
  m_CoverAi->PlayAnimation(CoverStatue::OPEN);
}

void CorverOpenTriggle::Register(engine::TypeRegistry& r) {
  auto b = r.Component<CorverOpenTriggle>("CorverOpenTriggle");
  BaseFields(b).Field("m_CoverAi", &CorverOpenTriggle::m_CoverAi);
}

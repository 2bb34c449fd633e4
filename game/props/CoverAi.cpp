/*
 * Finds the Animator on the first child at wake and later plays one of two states on it, so
 * PlayAnimation relies on Awake having found one.
 */
#include "game/props/CoverAi.h"

#include "engine/anim/animator.h"

void CoverAi::Awake() {
  engine::Ref<engine::Transform> first = transform().GetChild(0);
  m_CoverAnimator = first ? first->gameObject().GetComponent<engine::Animator>() : nullptr;
  if (!m_CoverAnimator)
    engine::ReportFault(gameObject().name(), "template fault: CoverAi on '" + gameObject().name() +
                                                 "': the first child has no Animator; the cover cannot animate");
}

void CoverAi::PlayAnimation(CoverStatue statue) {
  m_CoverStatue = statue;
  // Every value other than OPEN plays "Close"; the stored state changes at once, without waiting
  // for the animation.
  m_CoverAnimator->Play(statue == CoverStatue::OPEN ? "open_2" : "Close");
}

void CoverAi::Register(engine::TypeRegistry& r) {
  r.Component<CoverAi>("CoverAi")
      .Field("m_CoverAnimator", &CoverAi::m_CoverAnimator)
      .Field("m_CoverStatue", &CoverAi::m_CoverStatue);
}

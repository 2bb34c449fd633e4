/*
 * Turns a light beam by moving one end of its line with a circling sphere. The motion lives
 * entirely in FixedUpdate, so its speed follows the physics step and not the frame rate or
 * m_fAnimationTime.
 */
#include "game/guards/LightAnimation.h"

#include "engine/render/line_renderer.h"

void LightAnimation::Awake() {
  m_forward = true;
  // No keys would divide by zero; the times are never read, so they stay 0.
  if (!m_kLineAnimationKeyPos.empty())
    m_fIntervalTime = m_fDurationTime = m_fAnimationTime / static_cast<float>(m_kLineAnimationKeyPos.size());
}

void LightAnimation::FixedUpdate() {
  // At 0.5 degrees a step, a full turn takes 720 steps. The line point is copied after the
  // rotation, or the beam would trail the sphere by one step.
  m_sphere->RotateAround(m_parent->position(), engine::Vector3::up(), kSwingStep);
  m_kLightLine->SetPosition(0, m_sphere->position());
}

void LightAnimation::Register(engine::TypeRegistry& r) {
  r.Enum<AinimationType>({{"Once", 0}, {"Loop", 1}, {"PingPong", 2}});
  r.Component<LightAnimation>("LightAnimation")
      .Field("m_kLightLine", &LightAnimation::m_kLightLine)
      .Field("m_kGroundLight", &LightAnimation::m_kGroundLight)
      .Field("m_kPlayType", &LightAnimation::m_kPlayType)
      .Field("m_kLineAnimationKeyPos", &LightAnimation::m_kLineAnimationKeyPos)
      .Field("m_kGroundAnimationKeyPos", &LightAnimation::m_kGroundAnimationKeyPos)
      .Field("m_fAnimationTime", &LightAnimation::m_fAnimationTime)
      .Field("m_sphere", &LightAnimation::m_sphere)
      .Field("m_parent", &LightAnimation::m_parent);
}

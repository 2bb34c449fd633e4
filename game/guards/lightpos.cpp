/*
 * Each frame copies this object's world position to point 0 of the line and to the ground light.
 */
#include "game/guards/lightpos.h"

#include "engine/render/line_renderer.h"

void lightpos::Update() {
  const engine::Vector3 at = transform().position();
  m_kLightLine->SetPosition(0, at);
  LightGround->SetPosition(at);
}

void lightpos::Register(engine::TypeRegistry& r) {
  r.Component<lightpos>("lightpos").Field("m_kLightLine", &lightpos::m_kLightLine).Field("LightGround", &lightpos::LightGround);
}

#include "game/props/AddForce.h"

#include "engine/tween/tweens.h"

namespace {
// Repeated subtraction of the fixed step drifts by float rounding: 0.5 s minus 25 steps of
// 0.02 s ends a hair below zero. A remainder that close to zero still counts as time left, so a
// push lasts a whole number of steps (m_time / step) whichever way the rounding went.
constexpr float kRoundingSlack = 1e-5f;  // s
}  // namespace

void AddForce::FixedUpdate() {
  float dt = engine::Time::deltaTime();
  m_time -= dt;
  if (m_time > -kRoundingSlack) transform().Translate({-30.0f * dt, 0, 0}, engine::Space::Self);
}

void AddForce::wodepingpong(float from, float to) {
  // Linked to this component: the chain ends quietly when it is destroyed.
  engine::tween::LocalMoveX(transform(), to, 0.01f).SetLink(*this).OnComplete([this, from, to] {
    wodepingpong(to, from);
  });
}

void AddForce::Register(engine::TypeRegistry& r) {
  r.Component<AddForce>("AddForce").Field("m_time", &AddForce::m_time);
}

/*
 * Runs a playback clock that is playing, paused or stopped. Update feeds it frame time through
 * Advance, and Simulate uses the same step with a chosen time, so wrapping and ending follow one
 * rule. The public calls apply the matching Self method to one system or across its children.
 */
#include "engine/render/particle_system.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/mathf.h"
#include "engine/core/time.h"

namespace engine {

void ParticleSystem::OnEnable() {
  if (playOnAwake) {
    // Clears a pause left by Simulate, which PlaySelf would otherwise resume instead of starting
    // from 0.
    StopSelf();
    PlaySelf();
  }
}

void ParticleSystem::OnDisable() { StopSelf(); }

void ParticleSystem::Update() {
  if (playing_) Advance(Time::deltaTime());
}

void ParticleSystem::Advance(float dt) {
  // Written as a negation so that NaN is refused too.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  time_ += dt;
  const float d = duration > 0 && std::isfinite(duration) ? duration : 0.0f;
  if (time_ < d) return;
  // With a duration of 5, a looping clock at 12 wraps to 2, while a non-looping one is held at 5
  // and stops.
  if (loop) {
    time_ = Mathf::Repeat(time_, d);  // 0 for a zero duration
  } else {
    time_ = d;
    playing_ = false;
  }
}

void ParticleSystem::PlaySelf() {
  if (!paused_) time_ = 0;
  paused_ = false;
  playing_ = true;
}

void ParticleSystem::StopSelf() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void ParticleSystem::SimulateSelf(float t, bool restart) {
  if (restart) time_ = 0;
  playing_ = true;  // so a non-looping system's end is applied by Advance
  Advance(t);
  playing_ = false;
  paused_ = true;
}

void ParticleSystem::Play(bool withChildren) {
  if (!withChildren) return PlaySelf();
  for (auto& ps : gameObject().GetComponentsInChildren<ParticleSystem>(true))
    if (ps) ps->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren) {
  if (!withChildren) return StopSelf();
  for (auto& ps : gameObject().GetComponentsInChildren<ParticleSystem>(true))
    if (ps) ps->StopSelf();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  if (!withChildren) return SimulateSelf(t, restart);
  for (auto& ps : gameObject().GetComponentsInChildren<ParticleSystem>(true))
    if (ps) ps->SimulateSelf(t, restart);
}

}  // namespace engine

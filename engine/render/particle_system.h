#pragma once
// A particle effect's playback clock, plus the few emission settings the renderer draws from
// (billboards). The clock runs in Update with the frame's scaled time; a non-looping system
// stops playing once `duration` has run.
#include <memory>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class ParticleSystem final : public Behaviour {
 public:
  float duration = 5.0f;     // seconds of one cycle
  bool loop = true;
  bool playOnAwake = true;   // starts from 0 whenever the object becomes active
  Color startColor = Color::white();
  float startSize = 1.0f;    // world units
  float startLifetime = 5.0f;  // seconds a particle lives
  float startSpeed = 5.0f;   // world units per second
  float rate = 10.0f;        // particles per second while playing
  std::shared_ptr<const Material> material;

  // Starts from 0, or resumes where Simulate paused it. `withChildren` also acts on the
  // systems of the descendants.
  void Play(bool withChildren = true);
  // Stops and rewinds to 0.
  void Stop(bool withChildren = true);
  // Moves the clock by `t` seconds (from 0 when `restart`) and leaves the system paused there,
  // not playing, until Play.
  void Simulate(float t, bool withChildren = true, bool restart = true);

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  float time() const { return time_; }  // seconds into the current cycle

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void PlaySelf();
  void StopSelf();
  void SimulateSelf(float t, bool restart);
  void Advance(float dt);

  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
};

}  // namespace engine

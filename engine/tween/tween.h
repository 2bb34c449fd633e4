#pragma once
// Tweens: values driven over time by the engine's frame, and sequences of them.
//
// Clock. Tweens advance once per frame in the engine's tween phase (after every Update and the
// timed tasks, before the animators) by the frame's scaled time. A tween created before that
// phase (in Awake, Update, a trigger report, a timed task) is first advanced in the same frame's
// phase, by the whole frame time; one created during the phase (in a completion callback) or
// after it (in LateUpdate) is first advanced in the next frame's phase. Start values (the
// position a move leaves from, ...) are read at that first advance after the delay.
//
// Completion. A tween completes when its run time reaches delay + duration × loops (within
// 10 µs, so that sums of frame times that round just below still finish on time): the end
// value is applied exactly, the handle reads dead, then OnComplete runs. A 0-duration tween
// completes at its first advance after the delay. Callbacks run inside engine::Scene::Guard (a
// MissingReference is logged once and swallowed) and may create or kill tweens freely.
//
// Lifetime. Targets are held weakly: a tween whose target (or linked object, SetLink) has been
// destroyed dies quietly at its next advance, without OnComplete. A deactivated target keeps
// tweening. A scene teardown (SceneCleared) kills every tween quietly. Callbacks that capture `this`
// of a component should link the tween to that component, or capture a Ref and dereference it.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType {
  Restart,  // each loop starts again from the start value
  Yoyo,     // every second loop plays backwards in time (the ease mirrored)
};

class TweenManager;

// A small value handle to a tween (or a sequence). A default handle, and a handle whose tween
// completed or was killed, reads dead; calls on a dead handle do nothing.
class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  // No pause exists, so this equals IsActive (waiting on a delay counts as playing).
  bool IsPlaying() const { return IsActive(); }
  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween&) const = default;

  // Stops the tween. Without `complete` the value stays where it is and OnComplete never runs.
  // With it, the end value is applied (for endless loops: the forward end) and OnComplete runs
  // (a sequence first runs every step it has not reached, in time order).
  void Kill(bool complete = false);

  // Replaces the completion callback.
  Tween& OnComplete(std::function<void()> fn);
  Tween& SetEase(Ease ease);
  // Seconds of waiting before the tween starts. Ignored once it has started.
  Tween& SetDelay(float seconds);
  // n loops; n < 0 (use -1) loops without end and never completes; 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The tween also dies quietly once `o` is destroyed.
  Tween& SetLink(const Object& o);

  // Seconds of one loop (of a sequence: its current total); 0 for a dead handle.
  float Duration() const;

  std::uint32_t index() const { return index_; }
  std::uint32_t serial() const { return serial_; }
  const TweenManager* manager() const { return owner_; }

 protected:
  friend class TweenManager;
  Tween(const TweenManager* owner, std::uint32_t index, std::uint32_t serial)
      : owner_(owner), index_(index), serial_(serial) {}
  // A handle resolves only in the engine whose manager made it: serials are unique per manager.
  const TweenManager* owner_ = nullptr;
  std::uint32_t index_ = 0;   // slot in the manager
  std::uint32_t serial_ = 0;  // unique per tween of the manager; 0 means null
};

// Steps placed on a timeline. A step may be a tween (positioned by Append, Join or Insert), an
// interval, or a callback. Callbacks run once each, exactly when the sequence time reaches
// their time; steps added to a running sequence (even from its own callbacks) are honoured,
// the duration grows and the sequence runs on, but steps added during one advance are first
// considered at the next. Tweens put in a sequence are driven by it: set their ease, delay and
// loops before adding them (endless loops count as one loop there). A sequence dies quietly
// when the target of any of its tweens is destroyed. Sequences do not loop or ease.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // At the current end; the duration grows by the tween's delay + duration × loops.
  Sequence& Append(Tween t);
  // Starting with the step appended last (at 0 when there is none).
  Sequence& Join(Tween t);
  // At `time` seconds from the sequence start.
  Sequence& Insert(float time, Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float time, std::function<void()> fn);

  Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
  Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  Sequence& SetLink(const Object& o) { Tween::SetLink(o); return *this; }

 private:
  friend class TweenManager;
  Sequence(const TweenManager* owner, std::uint32_t index, std::uint32_t serial) : Tween(owner, index, serial) {}
};

// The tween clock of one engine, created on first use. Updated in the AfterUpdate phase.
class TweenManager : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Tweens;
  TweenManager();
  ~TweenManager() override;

  void AfterUpdate() override;
  void SceneCleared() override { KillAll(); }

  // Advances every tween by `dt` scaled seconds (the frame phase calls it with the frame time).
  void Update(float dt);
  // Kills every tween quietly.
  void KillAll();
  // Tweens and sequences alive (nested ones included).
  int ActiveCount() const;

  // For the builders: handles of a slot.
  static Tween HandleFor(std::uint32_t index, std::uint32_t serial);
  static Sequence SequenceFor(std::uint32_t index, std::uint32_t serial);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

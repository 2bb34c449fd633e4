/*
 * Moves each running tween forward once per frame, writes its value to a transform, a colour or a
 * custom setter, and calls its completion callback at the end. Update first reclaims ended slots,
 * then hands the active records to Advance, which waits out the delay, reads start values through
 * StartRecord and writes through SampleRun and Apply. Tweens placed in a sequence are skipped
 * there; UpdateSequence drives them from the sequence's timeline. A handle is an index plus a
 * serial, and Find yields a record only while the serial matches and the record is running. Ending
 * a tween just marks it Done; Reclaim empties the slot later.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/debug.h"
#include "engine/core/fault.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_internal.h"
#include "engine/core/fadeable.h"

namespace engine {
namespace {

// Frame times are floats summed in double; a run that ends within this of its end counts as
// ended, so 3 × 0.1f still completes a 0.3f tween in the third frame.
constexpr double kTimeEps = 1e-5;
// Rounds of steps that a sequence's callbacks may add while it is completed by Kill(true).
constexpr int kMaxCompletionRounds = 64;

// Null when there is no current engine, so a handle that outlives the engine resolves to nothing
// instead of reaching Engine::Current().
TweenManager* FindManager() { return Engine::HasCurrent() ? Engine::Current().Find<TweenManager>() : nullptr; }

// A null handle counts as alive, because it means there is nothing to watch; otherwise custom
// tweens, sequences and tweens without a link would die at once.
bool Alive(Handle h) { return h.index == 0 || Object::Resolve(h) != nullptr; }

// The cast is unchecked and relies on the kind: the transform kinds are built from a Transform&.
// The result is null once the target is gone, so callers test Alive first.
Transform* TransformOf(const TweenRecord& r) { return static_cast<Transform*>(Object::Resolve(r.target)); }
// An alpha tween's target was made from a Fadeable (see Fade), so the cross-cast holds.
Fadeable* FadeableOf(const TweenRecord& r) {
  auto* f = dynamic_cast<Fadeable*>(Object::Resolve(r.target));
  LD_ASSERT(f, "an alpha tween's live target is fadeable");
  return f;
}

// The ends are returned as they are, since a + (b - a) can miss b by a rounding error. An ease
// value outside 0..1 extrapolates.
Vector3 Interp(Vector3 a, Vector3 b, float e) {
  if (e == 0.0f) return a;
  if (e == 1.0f) return b;
  return a + (b - a) * e;
}
float Interp(float a, float b, float e) {
  if (e == 0.0f) return a;
  if (e == 1.0f) return b;
  return a + (b - a) * e;
}

Vector3 Snap(Vector3 v) { return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)}; }

// Writes `value` into `current`, all axes or one.
Vector3 Merge(Vector3 current, Vector3 value, int axis) {
  // For one axis the other two come from the position read just now, so another mover's changes
  // survive: axis 1, current (1, 2, 3) and value (0, 9, 0) give (1, 9, 3).
  if (axis < 0) return value;
  current[axis] = value[axis];
  return current;
}

// A custom getter or setter threw: log it once, the caller kills the tween.
void ReportCustomFault() {
  // The bare throw rethrows the exception being handled, so this may be called only from inside a
  // catch block; elsewhere it would terminate the program.
  Scene::Guard("tween getter/setter", [] { throw; });
}

// Walks the kicks in straight lines over n + 1 equal stretches. With 3 kicks and e = 0.375, s is
// 1.5, so the offset lies halfway between kicks[0] and kicks[1].
Vector3 ShakeOffset(const TweenRecord& r, float e) {
  const int n = static_cast<int>(r.kicks.size());
  // Zero at e >= 1 is what puts the object back exactly where it started. The negated test also
  // catches NaN.
  if (n == 0 || e >= 1.0f || !(e > 0.0f)) return Vector3::zero();
  // Knots at i / (n + 1): rest, the n kicks, rest.
  const float s = e * static_cast<float>(n + 1);
  int j = static_cast<int>(std::floor(s));
  if (j < 0) j = 0;
  if (j > n) return Vector3::zero();
  const float f = s - static_cast<float>(j);
  Vector3 a = j == 0 ? Vector3::zero() : r.kicks[static_cast<std::size_t>(j - 1)];
  Vector3 b = j == n ? Vector3::zero() : r.kicks[static_cast<std::size_t>(j)];
  return a + (b - a) * f;
}

void MakeKicks(TweenRecord& r) {
  // Kicks per second times seconds: vibrato 10 over 0.5 s gives 5. The limits are applied before
  // the cast, as converting an out-of-range double to int is undefined.
  double wanted = std::round(static_cast<double>(r.vibrato) * r.duration);
  int n = wanted < 1.0 ? 1 : (wanted > 1000.0 ? 1000 : static_cast<int>(wanted));
  float rnd = Mathf::Clamp(r.randomness, 0.0f, 180.0f);
  // Only NaN differs from itself; it is treated as no randomness.
  if (!(rnd == rnd)) rnd = 0.0f;
  r.kicks.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Falls linearly from full size: 5 kicks get 1, 0.8, 0.6, 0.4 and 0.2. The step to zero is the
    // last stretch in ShakeOffset.
    float fade = r.fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
    float sign = (i % 2 == 0) ? 1.0f : -1.0f;
    Vector3 k;
    for (int a = 0; a < 3; ++a) {
      // Up to half the randomness, so the flip of direction always survives.
      float angle = rnd > 0.0f ? Random::Range(0.0f, rnd * 0.5f) : 0.0f;
      // With strength 2, randomness 90 and no fade, the angle is at most 45 degrees, so each axis
      // moves between about 1.41 and 2.
      k[a] = r.to[a] * sign * fade * std::cos(angle * Mathf::Deg2Rad);
    }
    r.kicks[static_cast<std::size_t>(i)] = k;
  }
}

// Reads the start values. False when the tween cannot start (dead target, throwing getter).
bool StartRecord(TweenRecord& r) {
  // Set before the getter runs, so a SetDelay or Kill(true) made inside it finds the tween started
  // and does not read the start again.
  r.started = true;
  if (!Alive(r.target) || !Alive(r.link)) return false;
  switch (r.kind) {
    case TweenKind::Position: r.from = TransformOf(r)->position(); break;
    case TweenKind::LocalPosition: r.from = TransformOf(r)->localPosition(); break;
    case TweenKind::Rotation: r.qFrom = TransformOf(r)->rotation(); break;
    case TweenKind::LocalRotateAdd: r.qFrom = TransformOf(r)->localRotation(); break;
    case TweenKind::Scale: r.from = TransformOf(r)->localScale(); break;
    case TweenKind::Alpha: r.from.x = FadeableOf(r)->fadeColor().a; break;
    case TweenKind::Shake:
      r.from = TransformOf(r)->localPosition();
      MakeKicks(r);
      break;
    case TweenKind::Float:
      try {
        r.from.x = r.getFloat ? r.getFloat() : 0.0f;
      } catch (const std::exception&) {
        ReportCustomFault();
        return false;
      }
      break;
    case TweenKind::Vector:
      try {
        r.from = r.getVector ? r.getVector() : Vector3::zero();
      } catch (const std::exception&) {
        ReportCustomFault();
        return false;
      }
      break;
    case TweenKind::Sequence: break;
  }
  return true;
}

// Writes the value at progress `e`. False when the target is gone or a setter threw.
bool Apply(TweenRecord& r, float e) {
  // Tested before every write, because the target or link may have been destroyed since the last
  // one and TransformOf would then return null.
  if (!Alive(r.target) || !Alive(r.link)) return false;
  switch (r.kind) {
    case TweenKind::Position: {
      Transform* t = TransformOf(r);
      Vector3 v = Merge(t->position(), Interp(r.from, r.to, e), r.axis);
      t->SetPosition(r.snapping ? Snap(v) : v);
      break;
    }
    case TweenKind::LocalPosition: {
      Transform* t = TransformOf(r);
      Vector3 v = Merge(t->localPosition(), Interp(r.from, r.to, e), r.axis);
      t->SetLocalPosition(r.snapping ? Snap(v) : v);
      break;
    }
    case TweenKind::Rotation:
      TransformOf(r)->SetRotation(e == 1.0f ? r.qTo : (e == 0.0f ? r.qFrom : Quaternion::Slerp(r.qFrom, r.qTo, e)));
      break;
    case TweenKind::LocalRotateAdd:
      // The angles are scaled before they become a quaternion, so a 270 degree turn stands at 135
      // halfway; a slerp to the final rotation would take the short way round.
      TransformOf(r)->SetLocalRotation(e == 0.0f ? r.qFrom : r.qFrom * Quaternion::Euler(r.to * e));
      break;
    case TweenKind::Scale: {
      Transform* t = TransformOf(r);
      t->SetLocalScale(Merge(t->localScale(), Interp(r.from, r.to, e), r.axis));
      break;
    }
    case TweenKind::Alpha: {
      FadeableOf(r)->fadeColor().a = Interp(r.from.x, r.to.x, e);
      break;
    }
    case TweenKind::Shake: {
      Vector3 v = r.from + ShakeOffset(r, e);
      TransformOf(r)->SetLocalPosition(r.snapping ? Snap(v) : v);
      break;
    }
    case TweenKind::Float:
      try {
        if (r.setFloat) r.setFloat(Interp(r.from.x, r.to.x, e));
      } catch (const std::exception&) {
        ReportCustomFault();
        return false;
      }
      break;
    case TweenKind::Vector:
      try {
        if (r.setVector) r.setVector(Interp(r.from, r.to, e));
      } catch (const std::exception&) {
        ReportCustomFault();
        return false;
      }
      break;
    case TweenKind::Sequence: break;
  }
  return true;
}

// The end of the last loop (for endless loops: the forward end).
bool ApplyEnd(TweenRecord& r) {
  // A yoyo with 2 loops goes out and back and ends on its start value; with 3 it ends on the end
  // value.
  bool backwards = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
  return Apply(r, backwards ? 0.0f : 1.0f);
}

// Applies the value `run` seconds after the delay. Returns true when the run is over (the end
// value applied). On a failed write the record is marked done and false is returned.
bool SampleRun(TweenRecord& r, double run) {
  bool ok;
  bool over = false;
  const double d = r.duration;
  // Testing the duration first keeps zero out of the divisions below. A negative loop count never
  // ends by time, but with zero duration even an endless tween ends at once.
  if (d <= 0.0 || (r.loops >= 0 && run >= d * r.loops - kTimeEps)) {
    ok = ApplyEnd(r);
    over = true;
  } else {
    if (run < 0) run = 0;
    // Splits the run into whole loops and a rest. With d = 0.5 and a yoyo, run 0.7 is loop 1 with
    // rest 0.2, played backwards, so p = 0.6; run 1.2 is loop 2, forwards, so p = 0.4. The clamp
    // absorbs rounding in the subtraction.
    double cycles = std::floor(run / d);
    double local = std::clamp(run - cycles * d, 0.0, d);
    bool backwards = r.loopType == LoopType::Yoyo && std::fmod(cycles, 2.0) == 1.0;
    float p = static_cast<float>((backwards ? d - local : local) / d);
    ok = Apply(r, EaseValue(r.ease, p));
  }
  if (!ok) {
    r.state = TweenState::Done;
    return false;
  }
  return over;
}

// The state changes and the callback is moved out before it runs, so the callback sees its tween
// as ended, and a second Finish on the record finds nothing to call.
void Finish(TweenRecord& r) {
  r.state = TweenState::Done;
  std::function<void()> fn = std::move(r.onComplete);
  r.onComplete = nullptr;
  if (fn) Scene::Guard("tween OnComplete", fn);
}

// Ends a tween without OnComplete. A sequence takes its unfinished tweens with it: Advance skips
// records with a parent, so they would otherwise stay running with nobody to move them.
void KillQuiet(TweenManager::Impl& m, TweenRecord& r) {
  if (r.state != TweenState::Running) return;
  r.state = TweenState::Done;
  r.onComplete = nullptr;
  if (r.kind == TweenKind::Sequence)
    for (const SequenceItem& it : r.items)
      if (it.tweenSerial)
        if (TweenRecord* n = m.Find(it.tweenIndex, it.tweenSerial)) KillQuiet(m, *n);
}

// Used after each call out to user code. That code may have ended the record or had its slot
// emptied, so the caller compares a serial it copied beforehand.
bool Running(const TweenRecord& r, std::uint32_t serial) { return r.serial == serial && r.state == TweenState::Running; }

// Advances a sequence to `now` seconds of its timeline, running what that time reaches in time
// order. Steps added meanwhile wait for the next call.
void UpdateSequence(TweenManager::Impl& m, TweenRecord& s, double now) {
  // Handles one event at a time, earliest first: callbacks, tween starts and tween ends. With two
  // appended 1 s tweens A and B and a jump to 1.5, A starts, A ends at 1, B starts at 1, and only
  // then is B sampled at 0.5.
  const std::uint32_t serial = s.serial;
  if (!Alive(s.link)) return KillQuiet(m, s);
  // One dead target ends the whole sequence, pending callbacks included, and its OnComplete does
  // not run.
  for (const SequenceItem& it : s.items)
    if (!Alive(it.target)) return KillQuiet(m, s);

  // Items are only ever appended, so indices below this count keep their meaning while callbacks
  // add steps.
  const std::size_t n = s.items.size();
  for (;;) {
    std::size_t best = n;
    double bestTime = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
      SequenceItem& it = s.items[i];
      if (it.done) continue;
      double t = it.time;
      if (it.tweenSerial) {
        if (!m.Find(it.tweenIndex, it.tweenSerial)) {  // killed on its own
          // Counted as done so that the sequence can still reach its own end.
          it.done = true;
          continue;
        }
        // A tween has two events: its start once its delay is over, then its end.
        t = it.started ? it.time + it.span : it.time + it.delay;
      }
      // The strict comparison lets the item added first win a tie. An appended tween therefore
      // starts after its predecessor has written its end value, and reads that as its start.
      if (t <= now + kTimeEps && t < bestTime) {
        best = i;
        bestTime = t;
      }
    }
    if (best == n) break;

    // Items are re-read by index after every call out: callbacks, getters and setters may add
    // steps to this very sequence and move the vector.
    SequenceItem& it = s.items[best];
    if (!it.tweenSerial) {
      // Marked before the call, so a callback that completes this same sequence does not run
      // itself again. The function is moved to a local because the item may move in memory during
      // the call.
      it.done = true;
      std::function<void()> fn = std::move(it.callback);
      it.callback = nullptr;
      if (fn) Scene::Guard("sequence callback", fn);
      if (!Running(s, serial)) return;
      continue;
    }
    // Find cannot fail here: the scan above has just found this tween and no user code has run
    // since.
    TweenRecord& r = *m.Find(it.tweenIndex, it.tweenSerial);
    if (!it.started) {
      it.started = true;
      if (!StartRecord(r)) return KillQuiet(m, s);
      if (!Running(s, serial)) return;
      continue;  // its end, if reached, is the next event
    }
    // This is duration × loops, so SampleRun writes the end value however far past it the time has
    // jumped.
    const double run = it.span - it.delay;
    it.done = true;
    if (!SampleRun(r, run)) return KillQuiet(m, s);  // the target went away under us
    Finish(r);
    if (!Running(s, serial)) return;
  }

  // Tweens reached but not ended get one sample at the current time. When `now` is infinite the
  // loop above has ended them all, so no infinite run gets this far.
  for (std::size_t i = 0; i < n; ++i) {
    SequenceItem& it = s.items[i];
    if (!it.tweenSerial || !it.started || it.done) continue;
    TweenRecord* r = m.Find(it.tweenIndex, it.tweenSerial);
    if (!r) {
      it.done = true;
      continue;
    }
    SampleRun(*r, now - it.time - it.delay);
    // The state is checked because SampleRun also returns false for a tween still under way. A
    // setter that kills its own tween here stops the sequence too.
    if (r->state != TweenState::Running) {
      KillQuiet(m, s);
      return;
    }
  }

  // The timeline can outlast its items: a trailing 2 s interval holds OnComplete back by 2 s. An
  // empty sequence passes both tests on its first update and finishes.
  if (now + kTimeEps < s.seqDuration) return;
  for (const SequenceItem& it : s.items)
    if (!it.done) return;
  Finish(s);
}

void CompleteSequence(TweenManager::Impl& m, TweenRecord& s) {
  const std::uint32_t serial = s.serial;
  // Infinite time makes every pending step due. Steps added by callbacks wait for the next round,
  // and the limit stops a sequence that adds a new one each time.
  for (int round = 0; round < kMaxCompletionRounds; ++round) {
    UpdateSequence(m, s, std::numeric_limits<double>::infinity());
    if (!Running(s, serial)) return;
  }
  ReportFault("Sequence", "Tween.Kill(complete): a sequence kept adding steps from its callbacks; killed without completing");
  KillQuiet(m, s);
}

void KillRecord(TweenManager::Impl& m, TweenRecord& r, bool complete) {
  if (r.state != TweenState::Running) return;
  if (!complete) return KillQuiet(m, r);
  if (r.kind == TweenKind::Sequence) return CompleteSequence(m, r);
  // Start values are needed even for a jump to the end, since an even yoyo ends on them and a
  // shake returns to them.
  if (!r.started && !StartRecord(r)) return KillQuiet(m, r);
  // Dead before the end value is written, so a setter that kills its own tween cannot recurse.
  r.state = TweenState::Done;
  if (!ApplyEnd(r)) {
    r.onComplete = nullptr;
    return;
  }
  Finish(r);
}

void Advance(TweenManager::Impl& m, TweenRecord& r, double dt) {
  // Nested tweens are moved by their sequence; advancing them here as well would run them twice.
  if (r.state != TweenState::Running || r.parentSerial != 0) return;
  if (!Alive(r.target) || !Alive(r.link)) return KillQuiet(m, r);
  r.clock += dt;
  if (r.clock < r.delay - kTimeEps) return;
  // Time beyond the delay is kept: with a delay of 0.5 and two steps of 0.4, the run begins at
  // 0.3.
  double run = std::max(0.0, r.clock - r.delay);
  if (r.kind == TweenKind::Sequence) return UpdateSequence(m, r, run);
  if (!r.started && !StartRecord(r)) return KillQuiet(m, r);
  if (SampleRun(r, run)) Finish(r);
}

float Sanitize(float seconds) {
  // The upper limit also turns infinity into a finite length, so sums on a sequence's timeline
  // stay finite.
  if (!(seconds > 0.0f)) return 0.0f;  // negative or NaN
  return std::min(seconds, 1e7f);
}

}  // namespace

TweenManager& CurrentTweens() { return Engine::Current().Get<TweenManager>(); }

// --- Impl ---

TweenRecord& TweenManager::Impl::Create(TweenKind kind, Handle target, float duration, std::uint32_t& index) {
  // Takes the most recently freed slot before growing. The record is reset and gets a new serial,
  // so handles to the slot's former tween no longer match.
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  TweenRecord& r = slots[index];
  r = TweenRecord{};
  if (++lastSerial == 0) lastSerial = 1;  // 0 is the null handle
  r.serial = lastSerial;
  r.state = TweenState::Running;
  r.kind = kind;
  r.target = target;
  r.duration = Sanitize(duration);
  active.push_back(index);
  return r;
}

TweenRecord* TweenManager::Impl::Find(std::uint32_t index, std::uint32_t serial) {
  if (serial == 0 || index >= slots.size()) return nullptr;
  TweenRecord& r = slots[index];
  // The state matters as well as the serial, because an ended record keeps its serial until
  // Reclaim.
  return (r.serial == serial && r.state == TweenState::Running) ? &r : nullptr;
}

namespace {
// Compacts the active list in place, keeping creation order. Update's pass indexes that list, so
// calling this during the pass would make it skip records.
void Reclaim(TweenManager::Impl& m) {
  std::size_t keep = 0;
  for (std::size_t k = 0; k < m.active.size(); ++k) {
    std::uint32_t idx = m.active[k];
    TweenRecord& r = m.slots[idx];
    if (r.state == TweenState::Running) {
      m.active[keep++] = idx;
    } else {
      r = TweenRecord{};
      m.freeSlots.push_back(idx);
    }
  }
  m.active.resize(keep);
}
}  // namespace

// --- TweenManager ---

TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {}
TweenManager::~TweenManager() = default;

void TweenManager::AfterUpdate() { Update(Engine::Current().time().frameDeltaTime); }

void TweenManager::Update(float dt) {
  Impl& m = *impl_;
  if (m.updating) return;  // a callback asked for an update from inside one
  // With a zero, negative or NaN dt the pass still runs: clocks stand still, but tweens without a
  // delay start and write their value.
  double step = (dt > 0.0f) ? dt : 0.0;
  Reclaim(m);
  // Cleared by a destructor so that an exception leaving the pass cannot block later updates.
  struct Flag {
    bool& f;
    explicit Flag(bool& x) : f(x) { f = true; }
    ~Flag() { f = false; }
  } flag(m.updating);
  // Tweens created during the pass are appended past `n` and wait for the next one.
  const std::size_t n = m.active.size();
  for (std::size_t k = 0; k < n; ++k) Advance(m, m.slots[m.active[k]], step);
}

// Nested tweens have slots of their own, so one scan reaches them without following sequences.
// During a pass the slots are left for the next Update to reclaim.
void TweenManager::KillAll() {
  for (TweenRecord& r : impl_->slots) {
    if (r.state != TweenState::Running) continue;
    r.state = TweenState::Done;
    r.onComplete = nullptr;
  }
  if (!impl_->updating) Reclaim(*impl_);
}

// Counts waiting and nested tweens too: a sequence holding two unfinished tweens counts as 3.
int TweenManager::ActiveCount() const {
  int n = 0;
  for (const TweenRecord& r : impl_->slots)
    if (r.state == TweenState::Running) ++n;
  return n;
}

Tween TweenManager::HandleFor(std::uint32_t index, std::uint32_t serial) { return Tween(FindManager(), index, serial); }
Sequence TweenManager::SequenceFor(std::uint32_t index, std::uint32_t serial) {
  return Sequence(FindManager(), index, serial);
}

// --- Tween handle ---

namespace {
TweenRecord* Resolve(const TweenManager* owner, std::uint32_t index, std::uint32_t serial,
                     TweenManager** out = nullptr) {
  TweenManager* m = FindManager();
  // The owner is only compared, not dereferenced, so a handle may outlive its manager.
  if (m != owner) m = nullptr;
  if (out) *out = m;
  return m ? m->impl().Find(index, serial) : nullptr;
}
}  // namespace

bool Tween::IsActive() const { return Resolve(owner_, index_, serial_) != nullptr; }

void Tween::Kill(bool complete) {
  TweenManager* m = nullptr;
  if (TweenRecord* r = Resolve(owner_, index_, serial_, &m)) KillRecord(m->impl(), *r, complete);
}

// Replaces any earlier callback, and does nothing once the tween has ended.
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (TweenRecord* r = Resolve(owner_, index_, serial_)) r->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenRecord* r = Resolve(owner_, index_, serial_)) r->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  TweenRecord* r = Resolve(owner_, index_, serial_);
  // The delay counts from creation, not from this call: at clock 0.2, a delay of 0.5 leaves 0.3 to
  // wait.
  if (!r || r->started) return *this;
  if (r->parentSerial) {
    ReportFault("Tween", "Tween.SetDelay ignored: the tween is already in a sequence (set it before adding it)");
    return *this;
  }
  r->delay = Sanitize(seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  TweenRecord* r = Resolve(owner_, index_, serial_);
  if (!r || r->kind == TweenKind::Sequence) {
    if (r) ReportFault("Sequence", "Tween.SetLoops ignored: sequences do not loop");
    return *this;
  }
  // Place has already copied loops and delay into the item's span; a change now would put the
  // tween out of step with the timeline.
  if (r->parentSerial) {
    ReportFault("Tween", "Tween.SetLoops ignored: the tween is already in a sequence (set it before adding it)");
    return *this;
  }
  // Zero counts as one loop, and any negative count becomes -1, endless.
  r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  r->loopType = type;
  return *this;
}

Tween& Tween::SetLink(const Object& o) {
  if (TweenRecord* r = Resolve(owner_, index_, serial_)) r->link = o.handle();
  return *this;
}

// One loop without the delay for a plain tween, but the whole timeline for a sequence, nested
// delays and loops included. A dead handle gives 0.
float Tween::Duration() const {
  TweenRecord* r = Resolve(owner_, index_, serial_);
  if (!r) return 0.0f;
  return r->kind == TweenKind::Sequence ? static_cast<float>(r->seqDuration) : r->duration;
}

// --- Sequence handle ---

namespace {
TweenRecord* ResolveSequence(const TweenManager* owner, std::uint32_t index, std::uint32_t serial, TweenManager** m) {
  TweenRecord* r = Resolve(owner, index, serial, m);
  return (r && r->kind == TweenKind::Sequence) ? r : nullptr;
}

double SanitizeTime(float t) { return (t > 0.0f) ? std::min(static_cast<double>(t), 1e7) : 0.0; }

// Places `t` at `time`; false (with a log line) when it cannot go into a sequence.
bool Place(TweenManager& m, TweenRecord& s, Tween t, double time) {
  TweenRecord* r = t.manager() == &m ? m.impl().Find(t.index(), t.serial()) : nullptr;
  const char* why = nullptr;
  // The order matters: the later tests dereference `r`, which is known to be non-null only after
  // this one.
  if (!r) why = "the tween is dead";
  else if (r == &s) why = "a sequence cannot contain itself";
  else if (r->kind == TweenKind::Sequence) why = "sequences do not nest";
  else if (r->parentSerial) why = "the tween is already in a sequence";
  else if (r->started || r->clock > 0) why = "the tween is already running";
  if (why) {
    ReportFault(why, std::string("Sequence: tween not added: ") + why + " (add tweens right after creating them)");
    return false;
  }
  if (r->loops < 0) {
    ReportFault("Sequence", "Sequence: an endless tween plays one loop inside a sequence");
    r->loops = 1;
  }
  // From here on Advance ignores the tween and only the sequence moves it.
  r->parentSerial = s.serial;
  SequenceItem it;
  it.time = time;
  it.delay = r->delay;
  // A delay of 0.5 and two loops of 1 s span 2.5, so placed at 3 the tween stretches the sequence
  // to at least 5.5.
  it.span = static_cast<double>(r->delay) + static_cast<double>(r->duration) * r->loops;
  it.tweenIndex = t.index();
  it.tweenSerial = t.serial();
  it.target = r->target;
  s.items.push_back(std::move(it));
  s.seqDuration = std::max(s.seqDuration, time + s.items.back().span);
  return true;
}
}  // namespace

Sequence& Sequence::Append(Tween t) {
  TweenManager* m = nullptr;
  if (TweenRecord* s = ResolveSequence(owner_, index_, serial_, &m)) {
    double at = s->seqDuration;
    // A rejected tween leaves the time unchanged, so a following Join still lines up with the last
    // tween that was added.
    if (Place(*m, *s, t, at)) s->lastAppendTime = at;
  }
  return *this;
}

// Leaves lastAppendTime alone, so several joins share one start. A longer joined tween extends the
// timeline, and the next Append waits for it.
Sequence& Sequence::Join(Tween t) {
  TweenManager* m = nullptr;
  if (TweenRecord* s = ResolveSequence(owner_, index_, serial_, &m)) Place(*m, *s, t, s->lastAppendTime);
  return *this;
}

Sequence& Sequence::Insert(float time, Tween t) {
  TweenManager* m = nullptr;
  if (TweenRecord* s = ResolveSequence(owner_, index_, serial_, &m)) Place(*m, *s, t, SanitizeTime(time));
  return *this;
}

// Only lengthens the timeline. A Join after it still starts with the last appended tween, not
// after the gap.
Sequence& Sequence::AppendInterval(float seconds) {
  TweenManager* m = nullptr;
  if (TweenRecord* s = ResolveSequence(owner_, index_, serial_, &m)) s->seqDuration += SanitizeTime(seconds);
  return *this;
}

// Takes no time on the timeline. At equal times items run in the order added, so it follows the
// end of the tween appended before it.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  TweenManager* m = nullptr;
  if (TweenRecord* s = ResolveSequence(owner_, index_, serial_, &m)) {
    SequenceItem it;
    it.time = s->seqDuration;
    it.callback = std::move(fn);
    s->items.push_back(std::move(it));
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
  TweenManager* m = nullptr;
  if (TweenRecord* s = ResolveSequence(owner_, index_, serial_, &m)) {
    SequenceItem it;
    it.time = SanitizeTime(time);
    it.callback = std::move(fn);
    // Extends the timeline to the callback, so a later Append starts no earlier than it.
    s->seqDuration = std::max(s->seqDuration, it.time);
    s->items.push_back(std::move(it));
  }
  return *this;
}

}  // namespace engine

/*
 * Builds tweens by creating a running record in the current engine's manager, filling in its kind,
 * axis and end value, and returning a handle made of slot index and serial. Nothing is read from
 * or written to the target here: the manager does that when it starts the tween, so options
 * chained onto the handle straight away apply in time. Custom tweens and sequences get a null
 * target and are not tied to an object's life.
 */
#include "engine/tween/tweens.h"

#include "engine/core/component.h"
#include "engine/core/fault.h"
#include "engine/tween/tween_internal.h"

namespace engine::tween {
namespace {

// `axis` is -1 for all or 0 to 2 for x, y and z; Merge indexes vectors with it. Fields not set
// here keep the record's defaults, such as one loop and no delay.
Tween Make(TweenKind kind, const Object& target, float duration, int axis, Vector3 to, bool snapping = false) {
  std::uint32_t index = 0;
  TweenRecord& r = CurrentTweens().impl().Create(kind, target.handle(), duration, index);
  r.axis = static_cast<std::int8_t>(axis);
  r.to = to;
  r.snapping = snapping;
  return TweenManager::HandleFor(index, r.serial);
}

// Only the chosen component counts: the builders pass the same axis to Make, and Merge ignores the
// other two.
Vector3 OnAxis(int axis, float v) {
  Vector3 out;
  out[axis] = v;
  return out;
}

}  // namespace

Tween Move(Transform& t, Vector3 to, float d, bool snap) { return Make(TweenKind::Position, t, d, -1, to, snap); }
Tween MoveX(Transform& t, float to, float d, bool snap) { return Make(TweenKind::Position, t, d, 0, OnAxis(0, to), snap); }
Tween MoveY(Transform& t, float to, float d, bool snap) { return Make(TweenKind::Position, t, d, 1, OnAxis(1, to), snap); }
Tween MoveZ(Transform& t, float to, float d, bool snap) { return Make(TweenKind::Position, t, d, 2, OnAxis(2, to), snap); }

Tween LocalMove(Transform& t, Vector3 to, float d, bool snap) {
  return Make(TweenKind::LocalPosition, t, d, -1, to, snap);
}
Tween LocalMoveX(Transform& t, float to, float d, bool snap) {
  return Make(TweenKind::LocalPosition, t, d, 0, OnAxis(0, to), snap);
}
Tween LocalMoveY(Transform& t, float to, float d, bool snap) {
  return Make(TweenKind::LocalPosition, t, d, 1, OnAxis(1, to), snap);
}
Tween LocalMoveZ(Transform& t, float to, float d, bool snap) {
  return Make(TweenKind::LocalPosition, t, d, 2, OnAxis(2, to), snap);
}

Tween Rotate(Transform& t, Quaternion to, float d) {
  Tween h = Make(TweenKind::Rotation, t, d, -1, Vector3::zero());
  // The record was created on the line above and is running, so Find cannot return null. The
  // target is normalized because Apply writes it unchanged at the end.
  CurrentTweens().impl().Find(h.index(), h.serial())->qTo = to.normalized();
  return h;
}

Tween LocalRotateAdd(Transform& t, Vector3 eulerDelta, float d) {
  return Make(TweenKind::LocalRotateAdd, t, d, -1, eulerDelta);
}

Tween Scale(Transform& t, Vector3 to, float d) { return Make(TweenKind::Scale, t, d, -1, to); }
Tween Scale(Transform& t, float uniform, float d) { return Make(TweenKind::Scale, t, d, -1, Vector3(uniform, uniform, uniform)); }
Tween ScaleX(Transform& t, float to, float d) { return Make(TweenKind::Scale, t, d, 0, OnAxis(0, to)); }
Tween ScaleY(Transform& t, float to, float d) { return Make(TweenKind::Scale, t, d, 1, OnAxis(1, to)); }
Tween ScaleZ(Transform& t, float to, float d) { return Make(TweenKind::Scale, t, d, 2, OnAxis(2, to)); }
// The tween holds the transform, not the component, so it is the transform's destruction that ends
// it.
Tween Scale(Component& c, Vector3 to, float d) { return Scale(c.transform(), to, d); }
Tween ScaleX(Component& c, float to, float d) { return ScaleX(c.transform(), to, d); }
Tween ScaleY(Component& c, float to, float d) { return ScaleY(c.transform(), to, d); }

Tween Fade(Fadeable& f, float alpha, float d) {
  // A record holds its target by an Object's handle, which a Fadeable alone does not offer;
  // FadeableOf casts back the other way on each write.
  const auto* o = dynamic_cast<const Object*>(&f);
  LD_FAIL_IF(!o, "Fade", "Fade: the target is not a scene object, so no tween can hold it; fade an Image or Text", Tween{});
  return Make(TweenKind::Alpha, *o, d, -1, Vector3(alpha, 0, 0));
}

Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
  Tween h = Make(TweenKind::Shake, t, duration, -1, strength, snapping);
  TweenRecord* r = CurrentTweens().impl().Find(h.index(), h.serial());
  r->vibrato = vibrato;
  r->randomness = randomness;
  r->fadeOut = fadeOut;
  // ShakeOffset takes the eased progress as the position along the kicks, so a linear ease spaces
  // them evenly in time and another would bunch them.
  r->ease = Ease::Linear;
  return h;
}

Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
  std::uint32_t index = 0;
  // With no target to watch, the tween keeps calling the setter until it ends, is killed, throws
  // or loses its link, so whatever the functions capture must live that long.
  TweenRecord& r = CurrentTweens().impl().Create(TweenKind::Float, Handle{}, duration, index);
  r.getFloat = std::move(getter);
  r.setFloat = std::move(setter);
  r.to = Vector3(to, 0, 0);
  return TweenManager::HandleFor(index, r.serial);
}

Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float duration) {
  std::uint32_t index = 0;
  TweenRecord& r = CurrentTweens().impl().Create(TweenKind::Vector, Handle{}, duration, index);
  r.getVector = std::move(getter);
  r.setVector = std::move(setter);
  r.to = to;
  return TweenManager::HandleFor(index, r.serial);
}

// The record's own duration stays 0; the length builds up in seqDuration as steps are added. Add
// the first step before the next update, because a sequence that is still empty then finishes at
// once.
Sequence NewSequence() {
  std::uint32_t index = 0;
  TweenRecord& r = CurrentTweens().impl().Create(TweenKind::Sequence, Handle{}, 0.0f, index);
  return TweenManager::SequenceFor(index, r.serial);
}

}  // namespace engine::tween

#pragma once
// Tween builders. Each starts a tween on the current engine's TweenManager and returns its
// handle; the target is held weakly. Durations are scaled seconds; a negative or NaN duration
// counts as 0. Start values are read when the tween starts (see tween.h), end values are those
// given here. Unless SetEase says otherwise the ease is Ease::OutQuad (shakes: Ease::Linear).
// `snapping` rounds every written coordinate to a whole unit.
#include <functional>

#include "engine/core/fadeable.h"
#include "engine/core/quaternion.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace engine {

namespace tween {

// World position.
Tween Move(Transform& t, Vector3 to, float duration, bool snapping = false);
// One world axis; the other two are left to whoever else moves the object.
Tween MoveX(Transform& t, float to, float duration, bool snapping = false);
Tween MoveY(Transform& t, float to, float duration, bool snapping = false);
Tween MoveZ(Transform& t, float to, float duration, bool snapping = false);
// Local position, all axes or one.
Tween LocalMove(Transform& t, Vector3 to, float duration, bool snapping = false);
Tween LocalMoveX(Transform& t, float to, float duration, bool snapping = false);
Tween LocalMoveY(Transform& t, float to, float duration, bool snapping = false);
Tween LocalMoveZ(Transform& t, float to, float duration, bool snapping = false);

// World rotation to `to` along the shorter arc.
Tween Rotate(Transform& t, Quaternion to, float duration);
// Turns about the object's own axes by `eulerDelta` degrees (Euler order Z, X, Y), added
// progressively: local rotation = start × Euler(eulerDelta × progress). Turns beyond 180°
// are kept (a delta of 270 turns three quarters, not a quarter back).
Tween LocalRotateAdd(Transform& t, Vector3 eulerDelta, float duration);

// Local scale: all axes, uniform, or one axis.
Tween Scale(Transform& t, Vector3 to, float duration);
Tween Scale(Transform& t, float uniform, float duration);
Tween ScaleX(Transform& t, float to, float duration);
Tween ScaleY(Transform& t, float to, float duration);
Tween ScaleZ(Transform& t, float to, float duration);
// The local scale of the component's object: widgets (a RectTransform) scale this way.
Tween Scale(Component& c, Vector3 to, float duration);
Tween ScaleX(Component& c, float to, float duration);
Tween ScaleY(Component& c, float to, float duration);

// The alpha of a fadeable component's colour (an Image's or Text's); red, green and blue are
// left alone. Something fadeable that is not a scene object cannot be held: a fault, and a dead
// handle.
Tween Fade(Fadeable& f, float alpha, float duration);

// Shakes the local position about where it stands when the shake starts, and puts it back
// there exactly at the end. `strength` is the largest offset per axis; `vibrato` is kicks per
// second (at least one kick, at most 1000 in all); each kick flips the previous direction, and
// `randomness` (degrees, 0..180) shrinks each axis of each kick by the cosine of a random angle
// of up to randomness / 2 drawn from the engine's Random stream, so 0 gives a regular
// back-and-forth and 180 kicks of random size; `fadeOut` shrinks the kicks linearly to nothing.
Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90.0f,
                    bool snapping = false, bool fadeOut = true);

// A value reached through code. The getter is read once at the start; the setter is called
// every advance. A getter or setter that throws kills its tween (the fault is logged once).
// These have no target: link them (SetLink) to what the setter touches.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float duration);

// An empty sequence (duration 0) that starts with the next advance.
Sequence NewSequence();

}  // namespace tween
}  // namespace engine

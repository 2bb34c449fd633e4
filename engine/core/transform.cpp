/*
 * Maintains the transform tree and a lazily computed world pose for each node. Setters store local
 * values and mark the subtree: Invalidate for a move, InvalidateFrame when rotation or scale
 * changes too. UpdateWorld later recomputes from the parent down and clears the marks. World-space
 * setters convert through the parent and end in the local ones, while SetParent writes the local
 * fields itself and invalidates once. Each invalidation also gives the changed node a new stamp
 * from the engine.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/fault.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

void Transform::Invalidate() {
  if (dirty_) {
    // The subtree below is dirty already, and each stamp in it has moved on since it was last
    // read (reading cleans), so only this one needs a new stamp.
    stamp_ = Engine::Current().NextTransformStamp();
    return;
  }
  InvalidateClean();
}

void Transform::InvalidateClean() {
  dirty_ = true;
  stamp_ = Engine::Current().NextTransformStamp();
  // A dirty child can be skipped with all below it: UpdateWorld cleans a parent before its child,
  // so no clean node sits under a dirty one.
  for (Transform* c : children_)
    if (!c->dirty_) c->InvalidateClean();
}

void Transform::InvalidateFrame() {
  // A transform already dirty gets a new stamp all the same, as in Invalidate.
  if (!dirty_) {
    InvalidateClean();
  } else {
    stamp_ = Engine::Current().NextTransformStamp();
  }
  // Tested apart from dirty_, because a node already dirty from a move may still have its rotation
  // and scale marked valid.
  if (!frameDirty_) InvalidateFrameBelow();
}

void Transform::InvalidateFrameBelow() {
  // Everything here is dirty already (InvalidateClean ran, or it was dirty), with stamps moved on
  // since they were last read; only the rotation and scale flag spreads.
  frameDirty_ = true;
  for (Transform* c : children_)
    if (!c->frameDirty_) c->InvalidateFrameBelow();
}

void Transform::UpdateWorld() const {
  if (parent_) {
    parent_->EnsureWorld();
    // Scale, then rotate, then offset: local (1,0,0) under an unrotated parent at (10,0,0) with
    // scale 2 lands at (12,0,0).
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
    // When only positions changed, the cached rotation and scale still hold and are not
    // recomputed.
    if (frameDirty_) {
      worldRotation_ = parent_->worldRotation_ * localRotation_;
      worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    }
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
  frameDirty_ = false;
}

void Transform::SetLocalPosition(Vector3 p) { localPosition_ = p; Invalidate(); }
// Normalised because Quaternion::Inverse just negates x, y and z, which is the inverse only at
// unit length.
void Transform::SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); InvalidateFrame(); }
void Transform::SetLocalScale(Vector3 s) { localScale_ = s; InvalidateFrame(); }


void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
void Transform::SetRotation(Quaternion q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) { SetPosition(p); SetRotation(q); }

// Undoes UpdateWorld in reverse: subtract the position, unrotate, unscale. Results are appended to
// `out`, after what it already holds; `points` must be a different vector.
void Transform::InverseTransformPoints(const std::vector<Vector3>& points, std::vector<Vector3>& out) const {
  EnsureWorld();
  const Vector3 invScale = SafeInverseScale(worldScale_);
  const Quaternion invRotation = Quaternion::Inverse(worldRotation_);
  // Quaternion * Vector3 written out (the same operations in the same order, so the same bits),
  // which lets the loop keep the rotation in registers: a view fan passes hundreds of points.
  const Vector3 q{invRotation.x, invRotation.y, invRotation.z};
  const float w = invRotation.w;
  const std::size_t base = out.size();
  // Sized once up front, so the raw pointer below stays valid for the whole loop.
  out.resize(base + points.size());
  Vector3* o = out.data() + base;
  for (const Vector3& p : points) {
    const Vector3 v = p - worldPosition_;
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    *o++ = Vector3::Scale(invScale, v + t * w + Vector3::Cross(q, t));
  }
}

void Transform::Translate(Vector3 v, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(Vector3 euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(localRotation_ * q);
  else SetRotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // Swings the offset from the pivot: half a turn about y around the origin takes (1,0,0) to
  // (-1,0,0). The next line turns the object by the same amount.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 d = target - position();
  // Closer than 1e-6 there is no usable direction, so the current rotation is kept.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

// A transform counts as its own child here, which is also how SetParent refuses to parent an
// object to itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  // Searched from the end: a teardown takes children last first, so each is found at once.
  auto it = std::find(sib.rbegin(), sib.rend(), this);
  // A reverse iterator's base() lies one past its element, hence the step: for C in [A, B, C],
  // base() is the end and next(it).base() is C.
  if (it != sib.rend()) sib.erase(std::next(it).base());
  parent_ = nullptr;
  gameObject().RefreshActiveInHierarchy();
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  if (p && p->IsChildOf(*this)) {
    ReportFault(gameObject().name(), "SetParent refused: '" + gameObject().name() +
                                         "' cannot become a child of its own descendant '" + p->gameObject().name() + "'",
                LogLevel::Error);
    return;
  }
  bool wasActive = gameObject().activeInHierarchy();
  // The world pose must be read before detaching, while the old parent still defines it.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  DetachFromParent();
  parent_ = p;
  if (p) p->children_.push_back(this);
  ++gameObject().scene().structure_;
  gameObject().RefreshActiveInHierarchy();
  gameObject().scene().startsPending_ = true;
  // Otherwise the local values stay as they are and the object moves with its new parent's frame.
  if (worldPositionStays) {
    if (p) {
      localPosition_ = p->InverseTransformPoint(wp);
      localRotation_ = (Quaternion::Inverse(p->rotation()) * wr).normalized();
      localScale_ = Vector3::Scale(ws, SafeInverseScale(p->lossyScale()));
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed in both cases, as the fields were written without the setters and the parent changed.
  InvalidateFrame();
  bool nowActive = gameObject().activeInHierarchy();
  // Left until last, so that anything activation triggers finds the new link and pose in place.
  if (wasActive != nowActive) gameObject().PropagateActivation(nowActive);
}

Ref<Transform> Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return {};
  return Ref<Transform>(children_[static_cast<std::size_t>(index)]);
}

// A root gives 0, the same as a first child.
int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Follows child names separated by slashes, taking the first match at each level, active or not.
// An empty path gives this transform, and "Arm/" gives the same as "Arm".
Ref<Transform> Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject().name() == part) { next = c; break; }
    if (!next) return {};
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return Ref<Transform>(const_cast<Transform*>(cur));
}

}  // namespace engine

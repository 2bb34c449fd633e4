#pragma once
// Position, rotation and scale relative to a parent, with ordered children.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/quaternion.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const { EnsureWorld(); return worldPosition_; }
  void SetPosition(Vector3 p);
  Quaternion rotation() const { EnsureWorld(); return worldRotation_; }
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // World scale as the product of the scales up the chain (no shear).
  Vector3 lossyScale() const { EnsureWorld(); return worldScale_; }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(Vector3 p) const {
    EnsureWorld();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, p);
  }
  Vector3 InverseTransformPoint(Vector3 p) const {
    EnsureWorld();
    return Vector3::Scale(SafeInverseScale(worldScale_), Quaternion::Inverse(worldRotation_) * (p - worldPosition_));
  }
  // InverseTransformPoint of each point, appended to `out`: the same figures, the inverse
  // worked out once.
  void InverseTransformPoints(const std::vector<Vector3>& points, std::vector<Vector3>& out) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

  void Translate(Vector3 v, Space space = Space::Self);
  void Rotate(Vector3 euler, Space space = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

  Transform* parent() const { return parent_; }
  // Refused (with a log line) when `p` is this transform or one of its descendants.
  void SetParent(Transform* p, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Null when the index is out of range.
  Ref<Transform> GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  // A child by name; "a/b" walks down several levels. Null when there is none.
  Ref<Transform> Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  Transform& root();

  // Changes whenever the world pose of this transform changes (its own or an ancestor's move);
  // the physics step compares it to decide what to refit. Reading it brings the cached world pose
  // up to date: a move then reaches every transform whose stamp has been read since (see
  // Invalidate).
  std::uint64_t changeStamp() const { EnsureWorld(); return stamp_; }

 private:
  friend class GameObject;
  friend class Scene;
  static Vector3 SafeInverseScale(Vector3 s) {
    return {s.x != 0 ? 1.0f / s.x : 0.0f, s.y != 0 ? 1.0f / s.y : 0.0f, s.z != 0 ? 1.0f / s.z : 0.0f};
  }
  void Invalidate();  // this transform's local position changed: its subtree moved
  void InvalidateClean();  // the same, on a transform whose cached pose is up to date
  // Its local rotation or scale, or its parent, changed: the subtree turned, scaled or moved.
  void InvalidateFrame();
  void InvalidateFrameBelow();
  void EnsureWorld() const {
    if (dirty_) UpdateWorld();
  }
  void UpdateWorld() const;
  void DetachFromParent();

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Stale cached world pose. A dirty transform's whole subtree is dirty too (a pose is brought up
  // to date only after its parent's), so a move stops at the first subtree already dirty.
  mutable bool dirty_ = true;
  // Stale cached world rotation and scale as well (implies dirty_, and holds for the whole
  // subtree too). A transform that only moved keeps them: most moves are pure translations.
  mutable bool frameDirty_ = true;
  mutable Vector3 worldPosition_{};
  mutable Quaternion worldRotation_{};
  mutable Vector3 worldScale_{1, 1, 1};
  std::uint64_t stamp_ = 0;
};

}  // namespace engine

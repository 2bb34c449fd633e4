#pragma once
// What a caller last left an animator's parameters at, named by a short text of its choosing:
// while the mark holds (the same animator, no parameter changed since), setting them to the
// same values again would change nothing, so the caller may skip it. Small enough to keep in a
// behaviour whose header does not include the animator's; its calls are in animator.h.
#include <cstdint>

#include "engine/anim/text_key.h"
#include "engine/core/object.h"

namespace engine {

class Animator;

class AnimatorMark {
 public:
  inline bool Holds(const Animator& a, const TextKey& what) const;
  // `what` must be the key of a text of at most kKeyedSize bytes, so equal keys name one text.
  inline void Set(const Animator& a, const TextKey& what);

 private:
  Handle animator_;  // null: holds for no animator
  std::uint64_t changes_ = 0;
  TextKey what_;
};

}  // namespace engine

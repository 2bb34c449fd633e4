/*
 * Registers Animator for templates with two fields, each applied through the component's setter,
 * so template values take the same path as calls from code.
 */
#include "engine/anim/register.h"

#include "engine/anim/animator.h"

namespace engine {

void RegisterAnimTypes(TypeRegistry& r) {
  r.Component<Animator>("Animator")
      .Property<std::shared_ptr<const AnimatorController>>(
          "controller", [](Animator& a, const std::shared_ptr<const AnimatorController>& c) { a.SetController(c); })
      .Property<float>("speed", [](Animator& a, const float& s) { a.SetSpeed(s); });
}

}  // namespace engine

#pragma once
// Poses of the primitive bodies: runners and guards have no skeletons, so the renderer moves
// their parts (head, torso, legs, arms) from the animator's current state and its clip time.
// Pure functions of what the animator reports; nothing in the scene changes.
#include <string_view>

#include "platform/render/mat4.h"

namespace platform {

enum class BodyMotion { Idle, Walk, Run, Stop, Climb, Jump, Hide, Dance, Attack, KnockedOut };

// The motion a state name stands for, by the words in it ("Running", "Climbing Up Wall",
// "Samba Dancing2", "Caught", a guard's "Walk" or "Attack", ...); Idle when none matches.
BodyMotion MotionOfState(std::string_view stateName);

// Offsets in the body's local space (feet at the origin, +z forward). `seconds` is the time in
// the state. The body matrix applies to the whole body, the part matrix to one part about its own
// place in the body (`partY` is the part's local height, used as its pivot).
Mat4 BodyPoseMatrix(BodyMotion motion, float seconds);
Mat4 PartPoseMatrix(BodyMotion motion, float seconds, std::string_view partName, engine::Vector3 partPos);

}  // namespace platform

#pragma once
// The frame's phases and the subsystems each one calls, in order: the one place that decides who
// runs before whom. A subsystem sits in the slot its type names (`static constexpr SubsystemSlot
// kSlot`); creating it later or earlier never moves it in the frame.
#include <array>
#include <cstddef>
#include <span>

namespace engine {

enum class SubsystemSlot : std::size_t {
  Input,      // raw events become this frame's touches
  Physics,    // collider sync and trigger reports, inside each fixed step
  Tweens,     // after every Update and the timed tasks
  Animators,  // after the tweens: state time, transitions, animation events
  Ui,         // canvases and event systems
  Cameras,    // the cameras the renderer reads
  Count,
};
inline constexpr std::size_t kSubsystemSlots = static_cast<std::size_t>(SubsystemSlot::Count);

enum class FramePhase {
  FrameBegin,       // before any behaviour of the frame
  PhysicsStep,      // inside each fixed step, after every FixedUpdate
  AfterUpdate,      // after every Update and the timed tasks
  Animate,          // after AfterUpdate
  AfterLateUpdate,  // after every LateUpdate, before the deferred destroys
  SceneCleared,     // a scene load tore the scene down
};

struct PhaseRow {
  FramePhase phase;
  std::span<const SubsystemSlot> slots;  // called in this order
};

namespace frame_order {
inline constexpr SubsystemSlot kFrameBegin[] = {SubsystemSlot::Input};
inline constexpr SubsystemSlot kPhysicsStep[] = {SubsystemSlot::Physics};
inline constexpr SubsystemSlot kAfterUpdate[] = {SubsystemSlot::Tweens};
inline constexpr SubsystemSlot kAnimate[] = {SubsystemSlot::Animators};
inline constexpr std::span<const SubsystemSlot> kAfterLateUpdate{};
inline constexpr SubsystemSlot kSceneCleared[] = {SubsystemSlot::Input,     SubsystemSlot::Physics,
                                                  SubsystemSlot::Tweens,    SubsystemSlot::Animators,
                                                  SubsystemSlot::Ui,        SubsystemSlot::Cameras};
}  // namespace frame_order

// One Engine::Tick: the frame hook (SDK events); FrameBegin; the Starts; 0..n fixed steps of
// every FixedUpdate then PhysicsStep; every Update; the timed tasks; AfterUpdate; Animate; every
// LateUpdate; AfterLateUpdate; the deferred destroys; then the render sink reads the scene.
inline constexpr std::array<PhaseRow, 6> kFrameOrder{{
    {FramePhase::FrameBegin, frame_order::kFrameBegin},
    {FramePhase::PhysicsStep, frame_order::kPhysicsStep},
    {FramePhase::AfterUpdate, frame_order::kAfterUpdate},
    {FramePhase::Animate, frame_order::kAnimate},
    {FramePhase::AfterLateUpdate, frame_order::kAfterLateUpdate},
    {FramePhase::SceneCleared, frame_order::kSceneCleared},
}};

}  // namespace engine

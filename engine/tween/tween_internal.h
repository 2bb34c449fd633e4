#pragma once
// Storage of the tween manager, shared by the manager and the builders. Not for game code.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/quaternion.h"
#include "engine/tween/tween.h"

namespace engine {

enum class TweenKind : std::uint8_t {
  Position,       // world position of a Transform (axis: -1 all, else one)
  LocalPosition,  // local position of a Transform
  Rotation,       // world rotation, slerp qFrom -> qTo
  LocalRotateAdd, // local rotation = qFrom * Euler(to * progress)
  Scale,          // local scale (axis as for Position)
  Alpha,          // colour alpha of a Graphic
  Shake,          // local position = from + path offset
  Float,          // custom getter/setter, value in from.x / to.x
  Vector,         // custom getter/setter
  Sequence,
};

enum class TweenState : std::uint8_t { Free, Running, Done };

struct SequenceItem {
  double time = 0;   // start on the sequence's timeline
  double delay = 0;  // nested tween's own delay, inside its span
  double span = 0;   // delay + duration × loops
  std::uint32_t tweenIndex = 0;
  std::uint32_t tweenSerial = 0;  // 0: a callback
  Handle target;                  // nested tween's target, watched even after it finished
  std::function<void()> callback;
  bool started = false;
  bool done = false;
};

struct TweenRecord {
  std::uint32_t serial = 0;
  TweenState state = TweenState::Free;
  TweenKind kind = TweenKind::Position;
  std::int8_t axis = -1;
  bool snapping = false;
  bool started = false;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  int loops = 1;
  float duration = 0;
  float delay = 0;
  double clock = 0;  // seconds advanced since creation, delay included
  Handle target;     // null for custom tweens and sequences
  Handle link;
  std::uint32_t parentSerial = 0;  // the owning sequence; 0 when standalone
  Vector3 from, to;
  Quaternion qFrom, qTo;
  std::function<void()> onComplete;
  // Custom tweens.
  std::function<float()> getFloat;
  std::function<void(float)> setFloat;
  std::function<Vector3()> getVector;
  std::function<void(Vector3)> setVector;
  // Shakes: strength in `to`; the offsets of the kicks, filled at the start.
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
  std::vector<Vector3> kicks;
  // Sequences.
  std::vector<SequenceItem> items;
  double seqDuration = 0;
  double lastAppendTime = 0;
};

struct TweenManager::Impl {
  std::deque<TweenRecord> slots;  // a deque keeps references valid while callbacks add tweens
  std::vector<std::uint32_t> freeSlots;
  std::vector<std::uint32_t> active;  // creation order
  bool updating = false;
  std::uint32_t lastSerial = 0;  // of the newest record; a handle's serial is never reused

  // A new running record in slot `index`.
  TweenRecord& Create(TweenKind kind, Handle target, float duration, std::uint32_t& index);
  // The running record of a handle, or null.
  TweenRecord* Find(std::uint32_t index, std::uint32_t serial);
};

// The manager of the current engine (created on first use).
TweenManager& CurrentTweens();

}  // namespace engine

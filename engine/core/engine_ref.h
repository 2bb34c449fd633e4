#pragma once
// A static Ref field whose value belongs to the current engine: the singletons the game names as
// static fields (`UIcontrol::Instance`) keep their spelling, hold no state of their own, and each
// engine (each test) starts with null. A Ref kept in a static across engines could otherwise
// resolve to an unrelated object of the next engine, whose object slots start afresh.
#include <cstddef>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

// One per (T, Tag): two singleton fields of the same type need distinct tags.
template <class T, class Tag = T>
class EngineRef {
 public:
  EngineRef& operator=(Ref<T> r) {
    Slot() = r;
    return *this;
  }
  EngineRef& operator=(std::nullptr_t) {
    if (Engine::HasCurrent()) Slot() = nullptr;
    return *this;
  }
  operator Ref<T>() const { return Engine::HasCurrent() ? Slot() : Ref<T>(); }  // NOLINT
  // Null without an engine, as a dead Ref.
  T* Get() const { return Engine::HasCurrent() ? Slot().Get() : nullptr; }
  // Throw MissingReference when null, as Ref's do.
  T* operator->() const { return Ref<T>(*this).operator->(); }
  T& operator*() const { return *Ref<T>(*this); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref<T>& other) const { return Ref<T>(*this) == other; }

 private:
  struct Holder final : EngineService {
    Ref<T> ref;
  };
  static Ref<T>& Slot() { return Engine::Current().Service<Holder>().ref; }
};

}  // namespace engine

#pragma once
// A Ref looked up once per scene structure, for references read every physics step. An object
// stays at its address until it is destroyed, and every destruction moves
// Scene::structureVersion(): while the version and the handle are those of the last look-up,
// its answer (the object, or null for a dead or null handle) still holds.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/core.h"

template <class T>
class ResolvedRef {
 public:
  T* Get(const engine::Ref<T>& ref, std::uint64_t structure) {
    if (Bits(ref.handle()) != handle_ || structure != structure_) {
      handle_ = Bits(ref.handle());
      structure_ = structure;
      target_ = ref.Get();
    }
    return target_;
  }

  // A handle as one word: compared in one step rather than field by field.
  static std::uint64_t Bits(engine::Handle h) {
    static_assert(sizeof(h) == sizeof(std::uint64_t));
    std::uint64_t bits;
    std::memcpy(&bits, &h, sizeof bits);
    return bits;
  }

 private:
  std::uint64_t handle_ = 0;  // the null handle, whose answer is null
  std::uint64_t structure_ = 0;
  T* target_ = nullptr;
};

// The same for a list of references read in order (the runners of a race): one structure
// version for the whole list, looked up again entry by entry as handles change.
template <class T>
class ResolvedRefs {
 public:
  // Brings the list to `refs`' length and drops every answer when the structure moved.
  void Sync(const std::vector<engine::Ref<T>>& refs, std::uint64_t structure) {
    if (structure != structure_ || entries_.size() != refs.size()) [[unlikely]] Reset(refs.size(), structure);
  }
  // Entry i of the list last synced.
  T* Get(const std::vector<engine::Ref<T>>& refs, std::size_t i) {
    Entry& e = entries_[i];
    const std::uint64_t h = ResolvedRef<T>::Bits(refs[i].handle());
    if (h != e.handle) {
      e.handle = h;
      e.target = refs[i].Get();
    }
    return e.target;
  }

 private:
  [[gnu::noinline]] void Reset(std::size_t size, std::uint64_t structure) {
    entries_.assign(size, Entry{});
    structure_ = structure;
  }

  struct Entry {
    std::uint64_t handle = 0;
    T* target = nullptr;
  };
  std::uint64_t structure_ = 0;
  std::vector<Entry> entries_;
};

#include "game/NoNullMacro.h"

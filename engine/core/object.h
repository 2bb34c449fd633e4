#pragma once
// Base of everything the scene owns, the weak handle `Ref<T>` that game code holds, and the
// exception a dead or null handle throws when it is dereferenced.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

// Index + generation; index 0 is null. A destroyed object's handle never resolves again, even
// after its slot is reused, because the slot's generation moves on.
struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool operator==(const Handle&) const = default;
};

class Object;
class Engine;

// The slots of one engine's objects. Index 0 stays empty, so a zero handle is null.
class ObjectTable {
 public:
  ObjectTable() : slots_(1) {}
  Handle Add(Object* o);
  void Remove(Handle h);
  Object* Resolve(Handle h) const {
    if (h.index == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.object : nullptr;
  }
  std::size_t live() const { return slots_.size() - 1 - free_.size(); }

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

// What every handle dereference needs of the engine, kept where Ref can reach it without a
// call: the current engine and its object slots. Only Engine derives from it.
class EngineCore {
 public:
  ObjectTable& objects() { return objects_; }

 protected:
  EngineCore() = default;
  ~EngineCore() = default;
  // The one global: the engine the static facades act on (null: none).
  static inline EngineCore* current_ = nullptr;

 private:
  friend class Object;
  friend class Engine;
  ObjectTable objects_;
};

class Object {
 public:
  // Takes a slot in the current engine's table; made without an engine, its handle is null.
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }
  // Readable type name for logs ("Player", "engine::BoxCollider" becomes "BoxCollider").
  virtual std::string TypeName() const;

  // The live object of the handle in the current engine, or null.
  static Object* Resolve(Handle h) {
    const EngineCore* e = EngineCore::current_;
    return (h.index == 0 || !e) ? nullptr : e->objects_.Resolve(h);
  }

 private:
  Handle handle_;
  ObjectTable* table_ = nullptr;  // the table that gave the slot
};

// Thrown by dereferencing a null or dead Ref. The engine catches it at the boundary of the
// callback that is running, logs it once per call site and goes on with the next callback.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

std::string DemangledName(const char* mangled);
// Throws MissingReference naming the type: kept out of line so each dereference stays small.
[[noreturn]] void ThrowMissingReference(const std::type_info& type);

template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly, as with pointers
  Ref(T* p) : h_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}  // NOLINT
  Ref(T& p) : h_(static_cast<const Object&>(p).handle()) {}                 // NOLINT
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& o) : h_(o.handle()) {}  // NOLINT: derived-to-base, as with pointers

  // The target, or nullptr when the handle is null or its object is gone.
  T* Get() const { return static_cast<T*>(Object::Resolve(h_)); }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  // Two handles are equal when they name the same live object, or are both null/dead.
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const Object*>(Get()) == static_cast<const Object*>(o.Get());
  }
  bool operator==(const T* p) const { return Get() == p; }

  Handle handle() const { return h_; }
  // Checked downcast: null when the target is not a U.
  template <class U>
  Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

 private:
  T* Checked() const {
    T* p = Get();
    if (!p) [[unlikely]] ThrowMissingReference(typeid(T));
    return p;
  }
  Handle h_;
};

}  // namespace engine

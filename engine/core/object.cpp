#include "engine/core/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: index 0 is null
  std::vector<std::uint32_t> free;
};

Registry& Reg() {
  static Registry r;
  return r;
}

}  // namespace

Object::Object() {
  Registry& r = Reg();
  std::uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
  }
  r.slots[index].object = this;
  handle_ = {index, r.slots[index].generation};
}

Object::~Object() {
  Registry& r = Reg();
  Slot& s = r.slots[handle_.index];
  s.object = nullptr;
  ++s.generation;  // unsigned wrap is harmless: a stale handle would need 2^32 reuses of one slot
  if (s.generation == 0) s.generation = 1;
  r.free.push_back(handle_.index);
}

Object* Object::Resolve(Handle h) {
  if (h.index == 0) return nullptr;
  Registry& r = Reg();
  if (h.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}

std::string DemangledName(const char* mangled) {
  static std::unordered_map<const char*, std::string> cache;
  auto it = cache.find(mangled);
  if (it != cache.end()) return it->second;
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && d) ? d.get() : mangled;
  if (auto p = name.rfind("::"); p != std::string::npos) name = name.substr(p + 2);
  cache.emplace(mangled, name);
  return name;
}

std::string Object::TypeName() const { return DemangledName(typeid(*this).name()); }

}  // namespace engine

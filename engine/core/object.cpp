#include "engine/core/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/engine.h"

namespace engine {

Handle ObjectTable::Add(Object* o) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  slots_[index].object = o;
  return {index, slots_[index].generation};
}

void ObjectTable::Remove(Handle h) {
  if (h.index == 0 || h.index >= slots_.size()) return;
  Slot& s = slots_[h.index];
  s.object = nullptr;
  ++s.generation;  // unsigned wrap is harmless: a stale handle would need 2^32 reuses of one slot
  if (s.generation == 0) s.generation = 1;
  free_.push_back(h.index);
}

Object::Object() {
  if (!Engine::HasCurrent()) return;
  table_ = &Engine::Current().objects();
  handle_ = table_->Add(this);
}

Object::~Object() {
  if (table_) table_->Remove(handle_);
}

std::string DemangledName(const char* mangled) {
  // Only fault reports ask, so the name is worked out each time rather than cached.
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && d) ? d.get() : mangled;
  if (auto p = name.rfind("::"); p != std::string::npos) name = name.substr(p + 2);
  return name;
}

void ThrowMissingReference(const std::type_info& type) {
  throw MissingReference("missing reference to " + DemangledName(type.name()));
}

std::string Object::TypeName() const { return DemangledName(typeid(*this).name()); }

}  // namespace engine

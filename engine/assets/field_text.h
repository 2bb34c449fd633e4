/*
 * Chooses a value's text at compile time from its static type, in one chain of branches in Of.
 * Lists and rotations go back through Of, so their parts follow the same rules. A type that no
 * branch knows gives a question mark instead of failing to compile.
 */
#pragma once
// A short human-readable text of a registered field's value, for developer tools (the overlay's
// scene tree): numbers, flags, texts, enum names, vectors, colours, list sizes with their first
// items, the name of a referenced object, the name of an asset.
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector.h"

namespace engine {

class EnumTable;
EnumTable* FindEnumTable(std::type_index t);
const std::string* EnumName(const EnumTable& table, int value);

namespace field_text {

inline std::string Number(double v) {
  // %g keeps six significant digits: 0.5 gives "0.5" and 1234567 gives "1.23457e+06". The result
  // fits the 32 bytes for any double.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Declared ahead because OfList calls Of for its items and Of calls OfList for lists.
template <class T>
std::string Of(const T& v);

// "(a, b, c)"; built by appending, which keeps GCC's string-overlap warning quiet.
inline std::string Tuple(std::initializer_list<double> values) {
  std::string s(1, '(');
  bool first = true;
  for (double v : values) {
    if (!first) s += ", ";
    s += Number(v);
    first = false;
  }
  s += ')';
  return s;
}
inline std::string Quoted(const std::string& text, char mark) {
  std::string s(1, mark);
  s += text;
  s += mark;
  return s;
}

// The full count comes first, then at most three items: 1 to 5 gives "[5] 1, 2, 3, ..." and an
// empty list gives "[0]".
template <class T>
std::string OfList(const std::vector<T>& v) {
  constexpr std::size_t kShown = 3;
  std::string s(1, '[');
  s += std::to_string(v.size());
  s += ']';
  for (std::size_t i = 0; i < v.size() && i < kShown; ++i) {
    s += i ? ", " : " ";
    s += Of(v[i]);
  }
  if (v.size() > kShown) s += ", ...";
  return s;
}

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsAsset : std::false_type {};
// Matches pointers to const, the form in which assets are shared; a shared_ptr to a mutable type
// is not treated as an asset.
template <class T>
struct IsAsset<std::shared_ptr<const T>> : std::true_type {};

template <class T>
std::string Of(const T& v) {
  // Must come before the arithmetic branch, as bool is arithmetic too and would print as 1 or 0.
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    // An enum without a table, or a value without a name in it, falls through to its number.
    if (const EnumTable* table = FindEnumTable(std::type_index(typeid(T))))
      if (const std::string* name = EnumName(*table, static_cast<int>(v))) return *name;
    return std::to_string(static_cast<long long>(v));
  } else if constexpr (std::is_arithmetic_v<T>) {
    return Number(static_cast<double>(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Quoted(v, '"');
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return Tuple({v.x, v.y});
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return Tuple({v.x, v.y, v.z});
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    // Shown as Euler angles through the vector branch, as raw quaternion components are hard to
    // read.
    return Of(v.eulerAngles());
  } else if constexpr (std::is_same_v<T, Color>) {
    return "rgba" + Tuple({v.r, v.g, v.b, v.a});
  } else if constexpr (IsVector<T>::value) {
    return OfList(v);
  } else if constexpr (IsRef<T>::value) {
    const auto* target = v.Get();
    if (!target) return "null";
    using U = std::remove_cv_t<std::remove_pointer_t<decltype(target)>>;
    // A component has its object's name shown; a target of another type shows just that it is set.
    if constexpr (std::is_same_v<U, GameObject>) return Quoted(target->name(), '\'');
    else if constexpr (std::is_base_of_v<Component, U>) return Quoted(target->gameObject().name(), '\'');
    else return "set";
  } else if constexpr (IsAsset<T>::value) {
    if (!v) return "none";
    // Checked at compile time, so an asset type without a name member still compiles and shows
    // "set".
    if constexpr (requires { v->name; }) return Quoted(v->name, '\'');
    else return "set";
  } else {
    return "?";
  }
}

}  // namespace field_text
}  // namespace engine

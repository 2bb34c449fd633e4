#pragma once
// The registry of component types that templates may name, and of their fields.
//
//   void RegisterMyTypes(engine::TypeRegistry& r) {
//     r.Component<Player>("Player")
//         .Field("m_speed", &Player::m_speed)
//         .Field("m_followTarget", &Player::m_followTarget);   // Ref<Transform>: "Follow"
//     r.Enum<RoleExcuteState>({{"NULL", 0}, {"IDLE", 1}});
//   }
//
// Field values are decoded by FieldCodec<T>; supported out of the box: bool, integers, float,
// double, std::string, registered enums (by name or number), Vector2, Vector3, Quaternion (Euler
// triple), Color, std::vector of any of these, Ref<GameObject/Transform/component> (relative
// object path), and std::shared_ptr<const A> for asset types A with an AssetTraits<A>.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/field_text.h"
#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/quaternion.h"

namespace engine {

using Json = nlohmann::json;

// A fault in a template or asset: the file, the JSON pointer of the offending value, and why.
class TemplateError : public std::runtime_error {
 public:
  TemplateError(std::string file, std::string pointer, std::string message)
      : std::runtime_error(file + " at " + (pointer.empty() ? "/" : pointer) + ": " + message),
        file_(std::move(file)), pointer_(std::move(pointer)), message_(std::move(message)) {}
  const std::string& file() const { return file_; }
  const std::string& pointer() const { return pointer_; }
  const std::string& message() const { return message_; }

 private:
  std::string file_, pointer_, message_;
};

// State of one decode: where we are, and the object references to resolve once the whole tree
// exists. In validation mode nothing is resolved and no object is touched.
struct DecodeContext {
  std::string file;
  std::string pointer;
  bool validateOnly = false;
  GameObject* owner = nullptr;  // object holding the component being decoded
  GameObject* root = nullptr;   // root of the template instance
  std::vector<std::function<void()>> pendingRefs;

  [[noreturn]] void Fail(const std::string& message) const { throw TemplateError(file, pointer, message); }
  // Scoped descent into a child pointer. Every value a build reads takes one, so it appends in
  // place and cuts back to the saved length: no string is made unless a token needs escaping.
  struct Scope {
    DecodeContext& c;
    std::size_t saved;
    Scope(DecodeContext& ctx, std::string_view token) : c(ctx), saved(ctx.pointer.size()) {
      c.pointer += '/';
      if (token.find_first_of("~/") == std::string_view::npos) c.pointer += token;
      else c.pointer += Escape(std::string(token));
    }
    ~Scope() { c.pointer.resize(saved); }
  };
  static std::string Escape(const std::string& token);
};

// Resolves a relative object path from `from`: "." is the object itself, "a/b" walks children by
// name, ".." goes to the parent, and a leading "/" starts at the template instance's root.
GameObject* ResolveObjectPath(GameObject& from, GameObject* root, const std::string& path);

// --- enums ---
class EnumTable {
 public:
  std::vector<std::pair<std::string, int>> members;
  const std::string* NameOf(int v) const;
  const int* ValueOf(const std::string& n) const;
};
// The enum tables are process-wide and add-only, as the TypeRegistry below.
EnumTable* FindEnumTable(std::type_index t);
void RegisterEnumTable(std::type_index t, EnumTable table);

// --- assets referenced by path ---
// Specialise for an asset type A:
//   template <> struct AssetTraits<Material> {
//     static std::shared_ptr<const Material> Parse(const Json& j, DecodeContext& ctx);
//   };
template <class A>
struct AssetTraits;

// Loads assets/<path>.json through the resource cache; faults throw TemplateError.
const Json& LoadAssetJson(const std::string& path, DecodeContext& ctx);

template <class A>
std::shared_ptr<const A> LoadAssetCached(const std::string& path, DecodeContext& ctx);

// --- codecs ---
template <class T, class = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& out, DecodeContext& c) {
    if (!j.is_boolean()) c.Fail("expected a boolean");
    out = j.get<bool>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& out, DecodeContext& c) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
      if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) c.Fail("integer out of range");
        out = static_cast<T>(v);
        return;
      }
      auto v = j.get<std::int64_t>();
      if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
        c.Fail("integer out of range");
      out = static_cast<T>(v);
      return;
    }
    c.Fail("expected an integer");
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& j, T& out, DecodeContext& c) {
    if (!j.is_number()) c.Fail("expected a number");
    double v = j.get<double>();
    if (!std::isfinite(v)) c.Fail("number is not finite");
    out = static_cast<T>(v);
  }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& out, DecodeContext& c) {
    if (!j.is_string()) c.Fail("expected a string");
    out = j.get<std::string>();
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const Json& j, E& out, DecodeContext& c) {
    const EnumTable* t = FindEnumTable(std::type_index(typeid(E)));
    if (!t) c.Fail("enum type is not registered");
    if (j.is_string()) {
      const int* v = t->ValueOf(j.get<std::string>());
      if (!v) c.Fail("unknown enum member '" + j.get<std::string>() + "'");
      out = static_cast<E>(*v);
      return;
    }
    if (j.is_number_integer()) {
      auto v = j.get<std::int64_t>();
      if (v < INT32_MIN || v > INT32_MAX || !t->NameOf(static_cast<int>(v))) c.Fail("no enum member has value " + j.dump());
      out = static_cast<E>(static_cast<int>(v));
      return;
    }
    c.Fail("expected an enum member name or number");
  }
};

float ReadFloatComponent(const Json& j, const char* key, std::size_t index, DecodeContext& c);

template <>
struct FieldCodec<Vector2> {
  static void Read(const Json& j, Vector2& out, DecodeContext& c) {
    if (j.is_array() && j.size() != 2) c.Fail("expected [x, y]");
    if (!j.is_array() && !j.is_object()) c.Fail("expected [x, y]");
    out = {ReadFloatComponent(j, "x", 0, c), ReadFloatComponent(j, "y", 1, c)};
  }
};

template <>
struct FieldCodec<Vector3> {
  static void Read(const Json& j, Vector3& out, DecodeContext& c) {
    if ((j.is_array() && j.size() != 3) || (!j.is_array() && !j.is_object())) c.Fail("expected [x, y, z]");
    out = {ReadFloatComponent(j, "x", 0, c), ReadFloatComponent(j, "y", 1, c), ReadFloatComponent(j, "z", 2, c)};
  }
};

template <>
struct FieldCodec<Quaternion> {
  static void Read(const Json& j, Quaternion& out, DecodeContext& c) {
    Vector3 e;
    FieldCodec<Vector3>::Read(j, e, c);
    out = Quaternion::Euler(e);
  }
};

template <>
struct FieldCodec<Color> {
  // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
  static void Read(const Json& j, Color& out, DecodeContext& c);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& out, DecodeContext& c) {
    if (!j.is_array()) c.Fail("expected a list");
    std::vector<T> tmp(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      DecodeContext::Scope s(c, std::to_string(i));
      FieldCodec<T>::Read(j[i], tmp[i], c);
    }
    if (c.validateOnly) return;
    // Moving a vector keeps its buffer, so element addresses that pending reference resolvers
    // captured stay valid.
    out = std::move(tmp);
  }
};

template <class U>
struct FieldCodec<Ref<U>> {
  static void Read(const Json& j, Ref<U>& out, DecodeContext& c) {
    if (j.is_null()) { out = nullptr; return; }
    if (!j.is_string()) c.Fail("expected an object path");
    if (c.validateOnly) return;
    std::string path = j.get<std::string>();
    GameObject* owner = c.owner;
    GameObject* root = c.root;
    std::string file = c.file, pointer = c.pointer;
    Ref<U>* slot = &out;
    c.pendingRefs.push_back([=] {
      GameObject* target = owner ? ResolveObjectPath(*owner, root, path) : nullptr;
      if (!target) throw TemplateError(file, pointer, "no object at path '" + path + "'");
      if constexpr (std::is_same_v<U, GameObject>) {
        *slot = Ref<GameObject>(target);
      } else if constexpr (std::is_same_v<U, Transform>) {
        *slot = Ref<Transform>(target->transform());
      } else {
        Ref<U> r = target->GetComponent<U>();
        if (!r)
          throw TemplateError(file, pointer,
                              "object '" + target->name() + "' has no " + DemangledName(typeid(U).name()));
        *slot = r;
      }
    });
  }
};

template <class A>
struct FieldCodec<std::shared_ptr<const A>> {
  static void Read(const Json& j, std::shared_ptr<const A>& out, DecodeContext& c) {
    if (j.is_null()) { out = nullptr; return; }
    if (!j.is_string()) c.Fail("expected a resource path");
    out = LoadAssetCached<A>(j.get<std::string>(), c);
  }
};

// Values that decode the same for every instance of a template, so a loaded template decodes
// them once: no object reference (those resolve in each built tree) and no codec that reads the
// instance. Any other type decodes per instance.
template <class T, class = void>
struct DecodesOnce : std::false_type {};
template <class T>
struct DecodesOnce<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>> : std::true_type {};
template <>
struct DecodesOnce<std::string> : std::true_type {};
template <>
struct DecodesOnce<Vector2> : std::true_type {};
template <>
struct DecodesOnce<Vector3> : std::true_type {};
template <>
struct DecodesOnce<Quaternion> : std::true_type {};
template <>
struct DecodesOnce<Color> : std::true_type {};
template <class A>
struct DecodesOnce<std::shared_ptr<const A>> : std::true_type {};
template <class T>
struct DecodesOnce<std::vector<T>> : DecodesOnce<T> {};

// --- component types ---
// Sets one decoded value into a component of the field's type.
using FieldSetter = std::function<void(Component&)>;

struct FieldInfo {
  std::function<void(Component&, const Json&, DecodeContext&)> apply;
  std::function<void(const Json&, DecodeContext&)> validate;
  // The member's current value as a short text (field_text.h); empty for a setter property.
  std::function<std::string(const Component&)> show;
  // Decodes the value once (faults throw) into a setter for every instance; null when the value
  // decodes per instance (apply).
  std::function<FieldSetter(const Json&, DecodeContext&)> prepare;
};

struct ComponentType {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, FieldInfo, std::less<>> fields;
};

template <class T>
class ComponentBinder {
 public:
  explicit ComponentBinder(ComponentType& t) : t_(t) {}

  // A field set straight into a member (of T or of a base of T).
  template <class M, class C>
  ComponentBinder& Field(const std::string& name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "member of an unrelated class");
    t_.fields[name] = FieldInfo{
        [member](Component& comp, const Json& j, DecodeContext& c) {
          FieldCodec<M>::Read(j, static_cast<T&>(comp).*member, c);
        },
        [](const Json& j, DecodeContext& c) {
          M tmp{};
          FieldCodec<M>::Read(j, tmp, c);
        },
        [member](const Component& comp) { return field_text::Of(static_cast<const T&>(comp).*member); }, nullptr};
    if constexpr (DecodesOnce<M>::value)
      t_.fields[name].prepare = [member](const Json& j, DecodeContext& c) -> FieldSetter {
        M v{};
        FieldCodec<M>::Read(j, v, c);
        return [member, v = std::move(v)](Component& comp) { static_cast<T&>(comp).*member = v; };
      };
    return *this;
  }
  // A field set through a setter (for values with side effects, e.g. "enabled"). Not for Ref
  // values, which resolve after the whole tree is built.
  template <class V>
  ComponentBinder& Property(const std::string& name, std::function<void(T&, const V&)> set) {
    t_.fields[name] = FieldInfo{
        [set](Component& comp, const Json& j, DecodeContext& c) {
          V v{};
          FieldCodec<V>::Read(j, v, c);
          if (!c.validateOnly) set(static_cast<T&>(comp), v);
        },
        [](const Json& j, DecodeContext& c) {
          V tmp{};
          FieldCodec<V>::Read(j, tmp, c);
        },
        nullptr,  // a setter has no member to read back
        nullptr};
    if constexpr (DecodesOnce<V>::value)
      t_.fields[name].prepare = [set](const Json& j, DecodeContext& c) -> FieldSetter {
        V v{};
        FieldCodec<V>::Read(j, v, c);
        return [set, v = std::move(v)](Component& comp) { set(static_cast<T&>(comp), v); };
      };
    return *this;
  }

 private:
  ComponentType& t_;
};

class TypeRegistry {
 public:
  // Process-wide, unlike the rest of the engine's state: types, fields and enum names are filled
  // at start-up (RegisterAllTypes) and only ever added to, and a name once registered always
  // means the same type, so every engine (every test) may share them in any order.
  static TypeRegistry& Instance();

  template <class T>
  ComponentBinder<T> Component(const std::string& name) {
    ComponentType& t = types_[name];
    t.name = name;
    t.type = std::type_index(typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      t.create = [] {
        auto* c = new T();
        if constexpr (std::is_base_of_v<Behaviour, T>) c->SetPasses(Behaviour::PassesOf<T>());
        return std::unique_ptr<engine::Component>(c);
      };
    byType_[t.type] = name;
    return ComponentBinder<T>(t);
  }
  template <class E>
  void Enum(std::vector<std::pair<std::string, int>> members) {
    RegisterEnumTable(std::type_index(typeid(E)), EnumTable{std::move(members)});
  }

  const ComponentType* Find(const std::string& name) const;
  // Registered name of a component type, or empty.
  std::string NameOf(std::type_index t) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, ComponentType, std::less<>> types_;
  std::unordered_map<std::type_index, std::string> byType_;
};

}  // namespace engine

#include "engine/assets/asset_cache.h"

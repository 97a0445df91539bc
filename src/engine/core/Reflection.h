#pragma once
// The type registry: each reflected type registers its public fields (name, type) and
// the methods that data reaches by name. Scene loading, template copies, by-name calls
// and field copies between components all go through it.
//
// In the class:   ENGINE_TYPE(MyComponent, Behaviour)
// In the .cpp:    ENGINE_REGISTER(MyComponent) { r.Field("speed", &MyComponent::speed);
//                                                 r.Method("Fire", &MyComponent::Fire); }
// Plain structs used as fields:  ENGINE_STRUCT(Stats) in the struct and
//                                ENGINE_REGISTER_STRUCT(Stats) { r.Field(...); } in a .cpp.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::json;

// Where a value is being read from, for error messages and in-file references.
class LoadContext {
 public:
  std::string file;
  std::string objectName;
  std::string fieldName;
  // Objects of the file by id (filled before fields are read).
  std::unordered_map<int64_t, std::shared_ptr<Object>> ids;

  std::shared_ptr<Object> Resolve(int64_t id) const;
  void Error(const std::string& what) const;  // logs naming file, object and field
  int errors = 0;
};

// Replaces a referenced object by its copy (template copies), or returns it unchanged.
using RemapFn = std::function<std::shared_ptr<Object>(const std::shared_ptr<Object>&)>;

// Argument of a by-name call.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

struct FieldInfo {
  std::string name;
  std::string typeName;
  bool holdsReferences = false;
  // A record without a value here (absent, null, empty text) is unusable.
  bool required = false;
  std::function<void(void*, const Json&, LoadContext&)> read;
  std::function<Json(const void*)> write;
  std::function<void(const void*, void*)> copy;
  std::function<void(void*, const RemapFn&)> remap;
  std::function<void(void*)> clearReferences;
};

struct MethodInfo {
  std::string name;
  int arity = 0;
  std::function<void(void*, const MethodArg&)> invoke;
};

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  std::type_index cppType = typeid(void);
  std::vector<FieldInfo> fields;    // declared by this type only
  std::vector<MethodInfo> methods;  // declared by this type only
  // Creates a default instance (null for abstract types and plain structs).
  std::function<std::shared_ptr<Object>()> create;
  // Turns an Object of this type (or derived) into a pointer to this type's part.
  std::function<void*(Object*)> fromObject;

  bool IsA(const TypeInfo& other) const;
  const FieldInfo* FindField(const std::string& field) const;     // searches bases too
  const MethodInfo* FindMethod(const std::string& method) const;  // searches bases too
  // Every field, base-class fields first, each with the type that declared it.
  std::vector<std::pair<const TypeInfo*, const FieldInfo*>> AllFields() const;
};

namespace TypeRegistry {
TypeInfo& RegisterRoot(const std::string& name);
TypeInfo& Add(std::unique_ptr<TypeInfo> info);
const TypeInfo* Find(const std::string& name);
const TypeInfo* Find(std::type_index type);
std::vector<const TypeInfo*> All();
}  // namespace TypeRegistry

// Calls a registered method by name on `target`; false (and an error) when not found.
bool InvokeByName(Object& target, const std::string& method, const MethodArg& arg = {});
// True when the object's type registers `method`.
bool HasMethod(const Object& target, const std::string& method);
// Copies every registered field of `src` into `dst`; both must be of the same type.
void CopyFields(const Object& src, Object& dst);
// Rewrites every reference field of `obj` through `remap`.
void RemapReferences(Object& obj, const RemapFn& remap);
// Empties every reference field of `obj` (done when an object is really destroyed).
void ClearReferences(Object& obj);
// Reads the fields present in `json` into `obj`; unknown fields are reported.
void ReadFields(Object& obj, const Json& json, LoadContext& ctx, const std::vector<std::string>& reserved = {});
// The required fields of `obj` that hold no value (a null reference or an empty text).
std::vector<std::string> MissingRequiredFields(const Object& obj);

// ---------------------------------------------------------------------------
// Field codecs: how one C++ type is read from JSON, copied and remapped.

// Asset lookups used by reference fields holding a path (defined in Assets.cpp).
std::shared_ptr<Object> LoadAssetForField(const std::string& path, const TypeInfo* wanted, std::type_index cppType);

// Enum names registered for readable data ("Waiting" instead of 0).
namespace EnumNames {
void Register(std::type_index type, std::vector<std::string> names);
const std::vector<std::string>* Find(std::type_index type);
}  // namespace EnumNames

template <class T, class Enable = void>
struct FieldCodec;

template <class T>
struct PlainCodec {
  static constexpr bool kRefs = false;
  static void Remap(T&, const RemapFn&) {}
  static void Clear(T&) {}
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
  static constexpr const char* kName = "bool";
  static void Read(const Json& j, bool& v, LoadContext& c) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number()) v = j.get<double>() != 0;
    else c.Error("expected a boolean");
  }
  static Json Write(const bool& v) { return v; }
};

// A JSON number as T when T can hold it (a number out of T's range stays unread).
template <class T>
bool NumberAs(const Json& j, T& v) {
  const double d = j.get<double>();
  if (!(d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
        d <= static_cast<double>(std::numeric_limits<T>::max())))
    return false;
  v = static_cast<T>(d);
  return true;
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> : PlainCodec<T> {
  static constexpr const char* kName = std::is_integral_v<T> ? "int" : "float";
  static void Read(const Json& j, T& v, LoadContext& c) {
    if (j.is_number()) {
      if (!NumberAs(j, v)) c.Error("the number is out of range");
    } else if (j.is_boolean()) {
      v = j.get<bool>() ? 1 : 0;
    } else {
      c.Error("expected a number");
    }
  }
  static Json Write(const T& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> : PlainCodec<T> {
  static constexpr const char* kName = "enum";
  static void Read(const Json& j, T& v, LoadContext& c) {
    if (j.is_number_integer()) {
      v = static_cast<T>(j.get<int>());
      return;
    }
    if (j.is_string()) {
      if (auto* names = EnumNames::Find(typeid(T))) {
        for (size_t i = 0; i < names->size(); ++i)
          if ((*names)[i] == j.get<std::string>()) {
            v = static_cast<T>(i);
            return;
          }
      }
      c.Error("unknown enumeration value \"" + j.get<std::string>() + "\"");
      return;
    }
    c.Error("expected an enumeration value");
  }
  static Json Write(const T& v) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
  static constexpr const char* kName = "string";
  static void Read(const Json& j, std::string& v, LoadContext& c) {
    if (j.is_string()) v = j.get<std::string>();
    else c.Error("expected a string");
  }
  static Json Write(const std::string& v) { return v; }
};

// Reads a JSON array of N numbers (or an object with x, y, z, w / r, g, b, a keys).
bool ReadFloats(const Json& j, float* out, int n, const char* const* keys);

template <>
struct FieldCodec<Vec2> : PlainCodec<Vec2> {
  static constexpr const char* kName = "Vec2";
  static void Read(const Json& j, Vec2& v, LoadContext& c);
  static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> : PlainCodec<Vec3> {
  static constexpr const char* kName = "Vec3";
  static void Read(const Json& j, Vec3& v, LoadContext& c);
  static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Color> : PlainCodec<Color> {
  static constexpr const char* kName = "Color";
  static void Read(const Json& j, Color& v, LoadContext& c);  // [r,g,b,a] or "#RRGGBB[AA]"
  static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldCodec<Rect> : PlainCodec<Rect> {
  static constexpr const char* kName = "Rect";
  static void Read(const Json& j, Rect& v, LoadContext& c);
  static Json Write(const Rect& v) { return Json::array({v.x, v.y, v.width, v.height}); }
};
template <>
struct FieldCodec<Quat> : PlainCodec<Quat> {
  static constexpr const char* kName = "Quat";
  static void Read(const Json& j, Quat& v, LoadContext& c);  // z degrees, [x,y,z] euler degrees or [x,y,z,w]
  static Json Write(const Quat& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// References: {"ref": id} (or a bare integer) names an object or component of the same
// file; a string names an asset by path (a template, a record, a picture...).
template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr const char* kName = "Ref";
  static constexpr bool kRefs = true;
  static void Read(const Json& j, Ref<T>& v, LoadContext& c) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    std::shared_ptr<Object> found;
    if (j.is_number_integer() || (j.is_object() && j.contains("ref"))) {
      if (j.is_object() && !j["ref"].is_number_integer()) {
        c.Error("a reference id must be an integer");
        return;
      }
      int64_t id = j.is_object() ? j["ref"].get<int64_t>() : j.get<int64_t>();
      found = c.Resolve(id);
      if (!found) {
        c.Error("dangling reference to id " + std::to_string(id));
        return;
      }
    } else if (j.is_string()) {
      found = LoadAssetForField(j.get<std::string>(), TypeRegistry::Find(typeid(T)), typeid(T));
      if (!found) {
        c.Error("cannot load asset \"" + j.get<std::string>() + "\"");
        return;
      }
    } else {
      c.Error("expected a reference ({\"ref\": id} or an asset path)");
      return;
    }
    auto typed = std::dynamic_pointer_cast<T>(found);
    if (!typed) typed = Adapt(found);
    if (!typed) {
      c.Error("reference has the wrong type");
      return;
    }
    v = Ref<T>(typed);
  }
  static Json Write(const Ref<T>& v) { return v.get() ? Json(v->name) : Json(); }
  static void Remap(Ref<T>& v, const RemapFn& fn) {
    if (!v.get()) return;
    auto r = fn(std::static_pointer_cast<Object>(v.shared()));
    if (r.get() != static_cast<Object*>(v.get())) v = Ref<T>(std::dynamic_pointer_cast<T>(r));
  }
  static void Clear(Ref<T>& v) { v.Reset(); }
  // A reference to a scene object where a component is wanted (or the reverse) is
  // resolved through the object: defined for scene types in SceneObject.h.
  static std::shared_ptr<T> Adapt(const std::shared_ptr<Object>& o);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr const char* kName = "list";
  static constexpr bool kRefs = FieldCodec<T>::kRefs;
  static void Read(const Json& j, std::vector<T>& v, LoadContext& c) {
    if (!j.is_array()) {
      c.Error("expected a list");
      return;
    }
    v.clear();
    v.reserve(j.size());
    for (const auto& e : j) {
      T item{};
      FieldCodec<T>::Read(e, item, c);
      v.push_back(std::move(item));
    }
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e));
    return a;
  }
  static void Remap(std::vector<T>& v, const RemapFn& fn) {
    for (auto& e : v) FieldCodec<T>::Remap(e, fn);
  }
  static void Clear(std::vector<T>& v) {
    if constexpr (FieldCodec<T>::kRefs) v.clear();
  }
};

// Plain structs with their own field list (ENGINE_STRUCT).
template <class T>
struct FieldCodec<T, std::void_t<decltype(T::StaticStructType())>> {
  static constexpr const char* kName = "struct";
  static constexpr bool kRefs = true;  // conservative: members may hold references
  static void Read(const Json& j, T& v, LoadContext& c) {
    if (!j.is_object()) {
      c.Error("expected an object");
      return;
    }
    const TypeInfo& t = T::StaticStructType();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const FieldInfo* f = t.FindField(it.key());
      if (!f) {
        c.Error("unknown field \"" + it.key() + "\" of " + t.name);
        continue;
      }
      f->read(&v, it.value(), c);
    }
  }
  static Json Write(const T& v) {
    Json o = Json::object();
    for (const auto& f : T::StaticStructType().fields) o[f.name] = f.write(&v);
    return o;
  }
  static void Remap(T& v, const RemapFn& fn) {
    for (const auto& f : T::StaticStructType().fields)
      if (f.holdsReferences) f.remap(&v, fn);
  }
  static void Clear(T& v) {
    for (const auto& f : T::StaticStructType().fields)
      if (f.holdsReferences) f.clearReferences(&v);
  }
};

// ---------------------------------------------------------------------------
// Registration helpers.

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F, class B, class = std::enable_if_t<std::is_base_of_v<B, C>>>
  TypeBuilder& Field(const std::string& name, F B::*member) {
    using Codec = FieldCodec<F>;
    FieldInfo f;
    f.name = name;
    f.typeName = Codec::kName;
    f.holdsReferences = Codec::kRefs;
    f.read = [member](void* o, const Json& j, LoadContext& c) { Codec::Read(j, static_cast<C*>(o)->*member, c); };
    f.write = [member](const void* o) { return Codec::Write(static_cast<const C*>(o)->*member); };
    f.copy = [member](const void* s, void* d) { static_cast<C*>(d)->*member = static_cast<const C*>(s)->*member; };
    f.remap = [member](void* o, const RemapFn& fn) { Codec::Remap(static_cast<C*>(o)->*member, fn); };
    f.clearReferences = [member](void* o) { Codec::Clear(static_cast<C*>(o)->*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // Marks the field registered last as one a record cannot do without.
  TypeBuilder& Required() {
    if (!info_.fields.empty()) info_.fields.back().required = true;
    return *this;
  }

  // Methods reachable by name: no argument, or one of bool, int, float, string, Ref.
  template <class R>
  TypeBuilder& Method(const std::string& name, R (C::*fn)()) {
    info_.methods.push_back({name, 0, [fn](void* o, const MethodArg&) { (static_cast<C*>(o)->*fn)(); }});
    return *this;
  }
  template <class R, class A>
  TypeBuilder& Method(const std::string& name, R (C::*fn)(A)) {
    using Plain = std::remove_cvref_t<A>;
    info_.methods.push_back({name, 1, [fn](void* o, const MethodArg& a) {
                               (static_cast<C*>(o)->*fn)(ConvertArg<Plain>(a));
                             }});
    return *this;
  }

 private:
  template <class P>
  static P ConvertArg(const MethodArg& a) {
    if constexpr (std::is_same_v<P, std::string>) {
      if (auto* s = std::get_if<std::string>(&a)) return *s;
      return {};
    } else if constexpr (IsRef<P>::value) {
      if (auto* r = std::get_if<Ref<Object>>(&a)) return r->template As<typename P::element_type>();
      return {};
    } else if constexpr (std::is_arithmetic_v<P> || std::is_enum_v<P>) {
      if (auto* b = std::get_if<bool>(&a)) return static_cast<P>(*b);
      if (auto* i = std::get_if<int>(&a)) return static_cast<P>(*i);
      if (auto* f = std::get_if<float>(&a)) return static_cast<P>(*f);
      return P{};
    } else {
      return P{};
    }
  }
  TypeInfo& info_;
};

template <class C>
TypeInfo& BuildObjectType(const char* name, void (*reflect)(TypeBuilder<C>&)) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->cppType = typeid(C);
  info->base = &C::BaseType::StaticType();
  if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
    info->create = [] { return std::static_pointer_cast<Object>(std::make_shared<C>()); };
  }
  info->fromObject = [](Object* o) -> void* { return static_cast<void*>(dynamic_cast<C*>(o)); };
  TypeInfo& ref = TypeRegistry::Add(std::move(info));
  TypeBuilder<C> b(ref);
  reflect(b);
  return ref;
}

template <class S>
TypeInfo& BuildStructType(const char* name, void (*reflect)(TypeBuilder<S>&)) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->cppType = typeid(S);
  TypeInfo& ref = TypeRegistry::Add(std::move(info));
  TypeBuilder<S> b(ref);
  reflect(b);
  return ref;
}

}  // namespace engine

#define ENGINE_TYPE(Class, Base)                                                      \
 public:                                                                              \
  using BaseType = Base;                                                              \
  static const ::engine::TypeInfo& StaticType();                                      \
  const ::engine::TypeInfo& Type() const override { return Class::StaticType(); }     \
  static void Reflect(::engine::TypeBuilder<Class>& r);

#define ENGINE_REGISTER(Class)                                                                     \
  const ::engine::TypeInfo& Class::StaticType() {                                                  \
    static const ::engine::TypeInfo& t = ::engine::BuildObjectType<Class>(#Class, &Class::Reflect); \
    return t;                                                                                      \
  }                                                                                                \
  namespace {                                                                                      \
  [[maybe_unused]] const bool kRegistered_##Class = (Class::StaticType(), true);                   \
  }                                                                                                \
  void Class::Reflect([[maybe_unused]] ::engine::TypeBuilder<Class>& r)

#define ENGINE_STRUCT(Struct)                            \
  static const ::engine::TypeInfo& StaticStructType();   \
  static void Reflect(::engine::TypeBuilder<Struct>& r);

#define ENGINE_REGISTER_STRUCT(Struct)                                                                      \
  const ::engine::TypeInfo& Struct::StaticStructType() {                                                    \
    static const ::engine::TypeInfo& t = ::engine::BuildStructType<Struct>(#Struct, &Struct::Reflect);      \
    return t;                                                                                               \
  }                                                                                                         \
  namespace {                                                                                               \
  [[maybe_unused]] const bool kRegisteredStruct_##Struct = (Struct::StaticStructType(), true);              \
  }                                                                                                         \
  void Struct::Reflect([[maybe_unused]] ::engine::TypeBuilder<Struct>& r)

// For a struct nested in a class: ENGINE_REGISTER_NESTED_STRUCT(TankController, Stats).
#define ENGINE_REGISTER_NESTED_STRUCT(Outer, Inner)                                                        \
  const ::engine::TypeInfo& Outer::Inner::StaticStructType() {                                             \
    static const ::engine::TypeInfo& t =                                                                   \
        ::engine::BuildStructType<Outer::Inner>(#Outer "." #Inner, &Outer::Inner::Reflect);                \
    return t;                                                                                              \
  }                                                                                                        \
  namespace {                                                                                              \
  [[maybe_unused]] const bool kRegisteredStruct_##Outer##_##Inner = (Outer::Inner::StaticStructType(), true); \
  }                                                                                                        \
  void Outer::Inner::Reflect([[maybe_unused]] ::engine::TypeBuilder<Outer::Inner>& r)

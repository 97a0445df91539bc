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
// Fields read and write data through DataReader/DataWriter; the JSON behind them stays in
// the .cpp files that parse files (JsonData.h).
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/DataValue.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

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

// How one registered field is reached in an instance (made by TypeBuilder::Field).
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual void Read(void* o, const DataReader& d, LoadContext& c) const = 0;
  virtual void Write(const void* o, DataWriter w) const = 0;
  virtual void Copy(const void* src, void* dst) const = 0;
  virtual void Remap(void* o, const RemapFn& fn) const = 0;
  virtual void Clear(void* o) const = 0;
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  bool holdsReferences = false;
  // A record without a value here (absent, null, empty text) is unusable.
  bool required = false;
  std::shared_ptr<const FieldAccess> access;

  void read(void* o, const DataReader& d, LoadContext& c) const { access->Read(o, d, c); }
  void write(const void* o, DataWriter w) const { access->Write(o, w); }
  void copy(const void* src, void* dst) const { access->Copy(src, dst); }
  void remap(void* o, const RemapFn& fn) const { access->Remap(o, fn); }
  void clearReferences(void* o) const { access->Clear(o); }
};

struct MethodInfo {
  std::string name;
  int arity = 0;
  std::function<void(void*, const MethodArg&)> invoke;
};

class TypeInfo {
 public:
  std::string name;           // as data names it: "Camera", "TankController.Stats"
  std::string qualifiedName;  // with its namespaces: "engine::Camera"
  const TypeInfo* base = nullptr;
  std::type_index cppType = typeid(void);
  std::vector<FieldInfo> fields;    // declared by this type only
  std::vector<MethodInfo> methods;  // declared by this type only
  // Creates a default instance (null for abstract types and plain structs).
  std::shared_ptr<Object> (*create)() = nullptr;
  // Turns an Object of this type (or derived) into a pointer to this type's part.
  void* (*fromObject)(Object*) = nullptr;
  // Registered by the engine itself (renderers, bodies, colliders, cameras...), as opposed to
  // the game's own kinds. A component copied by kind at run time keeps its kind's defaults
  // when the engine supplies it, and takes the source's settings otherwise.
  bool suppliedByEngine = false;

  bool IsA(const TypeInfo& other) const;
  const FieldInfo* FindField(const std::string& field) const;     // searches bases too
  const MethodInfo* FindMethod(const std::string& method) const;  // searches bases too
  // Every field, base-class fields first, each with the type that declared it.
  std::vector<std::pair<const TypeInfo*, const FieldInfo*>> AllFields() const;
};

// The program's one registry of reflected types. Each library lists its types in one
// RegisterTypes(TypeRegistry&) function; the program calls those in tier order at start,
// the engine's own call inside an EngineKinds scope. A type is found by its name in data
// ("Camera") or, where two types of one name live in different namespaces, by its
// qualified name ("battle::Probe"); the plain name of such a pair is refused as ambiguous.
class TypeRegistry {
 public:
  static TypeRegistry& Global();

  // Registers T (a class with ENGINE_TYPE or a struct with ENGINE_STRUCT) and its bases.
  // Registering a type twice is harmless.
  template <class T>
  TypeRegistry& Register() {
    ++listing_;
    const TypeInfo* info = nullptr;
    if constexpr (requires { T::StaticStructType(); }) info = &T::StaticStructType();
    else info = &T::StaticType();
    --listing_;
    MarkListed(*info);
    return *this;
  }

  // While one lives, the types registered are the engine's own kinds (see
  // TypeInfo::suppliedByEngine).
  class EngineKinds {
   public:
    explicit EngineKinds(TypeRegistry& registry) : registry_(registry) { ++registry_.engineKinds_; }
    ~EngineKinds() { --registry_.engineKinds_; }
    EngineKinds(const EngineKinds&) = delete;
    EngineKinds& operator=(const EngineKinds&) = delete;

   private:
    TypeRegistry& registry_;
  };

  // Every library has registered its types. A library type first used after this without
  // having been registered is a fault of its library's list: it is reported (and asserted).
  void Seal() { sealed_ = true; }

  static TypeInfo& RegisterRoot(const std::string& name);
  static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
  static const TypeInfo* Find(const std::string& name);
  static const TypeInfo* Find(std::type_index type);
  static std::vector<const TypeInfo*> All();

 private:
  void MarkListed(const TypeInfo& info);
  int listing_ = 0;
  int engineKinds_ = 0;
  bool sealed_ = false;
};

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
// Reads the fields present in `data` into `obj`; unknown fields are reported.
void ReadFields(Object& obj, const DataReader& data, LoadContext& ctx, const std::vector<std::string>& reserved = {});
// The required fields of `obj` that hold no value (a null reference or an empty text).
std::vector<std::string> MissingRequiredFields(const Object& obj);

// ---------------------------------------------------------------------------
// Field codecs: how one C++ type is read from data, written, copied and remapped.
// A new value type gets one by specialising FieldCodec<T> next to the type: kName, Read and
// Write declared there (deriving from PlainCodec<T> adds kRefs, Remap and Clear for a type
// without references) and defined in its .cpp through DataReader/DataWriter, as for Vec2.

// Asset lookups used by reference fields holding a path. The data part installs the loader
// when it registers; without one a path loads nothing.
using AssetFieldLoader = std::shared_ptr<Object> (*)(const std::string& path, const TypeInfo* wanted,
                                                     std::type_index cppType);
void SetAssetFieldLoader(AssetFieldLoader loader);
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
  static void Read(const DataReader& d, bool& v, LoadContext& c);
  static void Write(const bool& v, DataWriter w) { w.Bool(v); }
};

// Numbers read as real numbers and are converted (a boolean reads as 0 or 1).
bool ReadNumber(const DataReader& d, double& out, LoadContext& c);

// `d` as a T when T can hold it; a number out of T's range (or not a number) stays unread.
template <class T>
bool NumberAs(double d, T& v) {
  if (!(d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
        d <= static_cast<double>(std::numeric_limits<T>::max())))
    return false;
  v = static_cast<T>(d);
  return true;
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> : PlainCodec<T> {
  static constexpr const char* kName = std::is_integral_v<T> ? "int" : "float";
  static void Read(const DataReader& d, T& v, LoadContext& c) {
    if (double n; ReadNumber(d, n, c) && !NumberAs(n, v)) c.Error("the number is out of range");
  }
  static void Write(const T& v, DataWriter w) {
    if constexpr (std::is_integral_v<T>) w.Integer(static_cast<int64_t>(v));
    else w.Number(v);
  }
};

// An enumeration value: its index, or its registered name for `type`.
bool ReadEnum(const DataReader& d, std::type_index type, int& out, LoadContext& c);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> : PlainCodec<T> {
  static constexpr const char* kName = "enum";
  static void Read(const DataReader& d, T& v, LoadContext& c) {
    if (int i; ReadEnum(d, typeid(T), i, c)) v = static_cast<T>(i);
  }
  static void Write(const T& v, DataWriter w) { w.Integer(static_cast<int>(v)); }
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
  static constexpr const char* kName = "string";
  static void Read(const DataReader& d, std::string& v, LoadContext& c);
  static void Write(const std::string& v, DataWriter w) { w.String(v); }
};

// Reads a list of N numbers (or an object with x, y, z, w / r, g, b, a keys).
bool ReadFloats(const DataReader& d, float* out, int n, const char* const* keys);
// Writes a list of N numbers.
void WriteFloats(DataWriter w, const float* values, int n);

template <>
struct FieldCodec<Vec2> : PlainCodec<Vec2> {
  static constexpr const char* kName = "Vec2";
  static void Read(const DataReader& d, Vec2& v, LoadContext& c);
  static void Write(const Vec2& v, DataWriter w);
};
template <>
struct FieldCodec<Vec3> : PlainCodec<Vec3> {
  static constexpr const char* kName = "Vec3";
  static void Read(const DataReader& d, Vec3& v, LoadContext& c);
  static void Write(const Vec3& v, DataWriter w);
};
template <>
struct FieldCodec<Color> : PlainCodec<Color> {
  static constexpr const char* kName = "Color";
  static void Read(const DataReader& d, Color& v, LoadContext& c);  // [r,g,b,a] or "#RRGGBB[AA]"
  static void Write(const Color& v, DataWriter w);
};
template <>
struct FieldCodec<Rect> : PlainCodec<Rect> {
  static constexpr const char* kName = "Rect";
  static void Read(const DataReader& d, Rect& v, LoadContext& c);
  static void Write(const Rect& v, DataWriter w);
};
template <>
struct FieldCodec<Quat> : PlainCodec<Quat> {
  static constexpr const char* kName = "Quat";
  static void Read(const DataReader& d, Quat& v, LoadContext& c);  // z degrees, [x,y,z] euler degrees or [x,y,z,w]
  static void Write(const Quat& v, DataWriter w);
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// The object a reference names: {"ref": id} (or a bare integer) for an object or
// component of the same file, a string for an asset by path (a template, a record, a
// picture...); null for a null value, and null with an error when it cannot be found.
std::shared_ptr<Object> ReadReference(const DataReader& d, const TypeInfo* wanted, std::type_index cppType,
                                      LoadContext& c);
// A reference is written as the name of the object it holds (null when empty).
void WriteReference(const Object* o, DataWriter w);
void ReportWrongReferenceType(LoadContext& c);
// A reference to a scene object where a component is wanted takes the object's first
// component that `wanted` accepts, and a component where its object is wanted takes the
// owner; null otherwise (defined in SceneObject.cpp).
std::shared_ptr<Object> AdaptReference(const std::shared_ptr<Object>& o, bool (*wanted)(Object*));

template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr const char* kName = "Ref";
  static constexpr bool kRefs = true;
  static void Read(const DataReader& d, Ref<T>& v, LoadContext& c) {
    if (d.IsNull()) {
      v = nullptr;
      return;
    }
    std::shared_ptr<Object> found = ReadReference(d, TypeRegistry::Find(typeid(T)), typeid(T), c);
    if (!found) return;
    auto typed = std::dynamic_pointer_cast<T>(found);
    if (!typed)
      typed = std::dynamic_pointer_cast<T>(AdaptReference(found, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }));
    if (!typed) return ReportWrongReferenceType(c);
    v = Ref<T>(typed);
  }
  static void Write(const Ref<T>& v, DataWriter w) { WriteReference(v.get(), w); }
  static void Remap(Ref<T>& v, const RemapFn& fn) {
    if (!v.get()) return;
    auto r = fn(std::static_pointer_cast<Object>(v.shared()));
    if (r.get() != static_cast<Object*>(v.get())) v = Ref<T>(std::dynamic_pointer_cast<T>(r));
  }
  static void Clear(Ref<T>& v) { v.Reset(); }
};

// False (and an error) when `d` is not a list.
bool ExpectList(const DataReader& d, LoadContext& c);

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr const char* kName = "list";
  static constexpr bool kRefs = FieldCodec<T>::kRefs;
  static void Read(const DataReader& d, std::vector<T>& v, LoadContext& c) {
    if (!ExpectList(d, c)) return;
    v.clear();
    v.reserve(d.Size());
    for (size_t i = 0; i < d.Size(); ++i) {
      T item{};
      FieldCodec<T>::Read(d.At(i), item, c);
      v.push_back(std::move(item));
    }
  }
  static void Write(const std::vector<T>& v, DataWriter w) {
    w.EmptyList();
    for (const auto& e : v) FieldCodec<T>::Write(e, w.Append());
  }
  static void Remap(std::vector<T>& v, const RemapFn& fn) {
    for (auto& e : v) FieldCodec<T>::Remap(e, fn);
  }
  static void Clear(std::vector<T>& v) {
    if constexpr (FieldCodec<T>::kRefs) v.clear();
  }
};

// The fields of a plain struct, read from an object and written as one.
void ReadStructFields(const TypeInfo& type, void* value, const DataReader& d, LoadContext& c);
void WriteStructFields(const TypeInfo& type, const void* value, DataWriter w);
void RemapStructFields(const TypeInfo& type, void* value, const RemapFn& fn);
void ClearStructFields(const TypeInfo& type, void* value);

// Plain structs with their own field list (ENGINE_STRUCT).
template <class T>
struct FieldCodec<T, std::void_t<decltype(T::StaticStructType())>> {
  static constexpr const char* kName = "struct";
  static constexpr bool kRefs = true;  // conservative: members may hold references
  static void Read(const DataReader& d, T& v, LoadContext& c) { ReadStructFields(T::StaticStructType(), &v, d, c); }
  static void Write(const T& v, DataWriter w) { WriteStructFields(T::StaticStructType(), &v, w); }
  static void Remap(T& v, const RemapFn& fn) { RemapStructFields(T::StaticStructType(), &v, fn); }
  static void Clear(T& v) { ClearStructFields(T::StaticStructType(), &v); }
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
    f.access = std::make_shared<MemberAccess<F, B>>(member);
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
  template <class F, class B>
  class MemberAccess final : public FieldAccess {
   public:
    using Codec = FieldCodec<F>;
    explicit MemberAccess(F B::*member) : member_(member) {}
    void Read(void* o, const DataReader& d, LoadContext& c) const override { Codec::Read(d, At(o), c); }
    void Write(const void* o, DataWriter w) const override { Codec::Write(static_cast<const C*>(o)->*member_, w); }
    void Copy(const void* src, void* dst) const override { At(dst) = static_cast<const C*>(src)->*member_; }
    void Remap(void* o, const RemapFn& fn) const override { Codec::Remap(At(o), fn); }
    void Clear(void* o) const override { Codec::Clear(At(o)); }

   private:
    F& At(void* o) const { return static_cast<C*>(o)->*member_; }
    F B::*member_;
  };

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
    info->create = []() -> std::shared_ptr<Object> { return std::make_shared<C>(); };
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

// A registration defines the type's StaticType(), built on first use, and its Reflect body;
// its library's RegisterTypes lists the type so that data can name it from the start.
#define ENGINE_TYPE(Class, Base)                                                      \
 public:                                                                              \
  using BaseType = Base;                                                              \
  static const ::engine::TypeInfo& StaticType();                                      \
  const ::engine::TypeInfo& Type() const override { return Class::StaticType(); }     \
  static void Reflect(::engine::TypeBuilder<Class>& r);

#define ENGINE_REGISTER(Class)                                                                     \
  const ::engine::TypeInfo& Class::StaticType() {                                                  \
    static const ::engine::TypeInfo& t =                                                           \
        ::engine::BuildObjectType<Class>(#Class, &Class::Reflect);                                 \
    return t;                                                                                      \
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
  void Struct::Reflect([[maybe_unused]] ::engine::TypeBuilder<Struct>& r)

// For a struct nested in a class: ENGINE_REGISTER_NESTED_STRUCT(TankController, Stats).
#define ENGINE_REGISTER_NESTED_STRUCT(Outer, Inner)                                                        \
  const ::engine::TypeInfo& Outer::Inner::StaticStructType() {                                             \
    static const ::engine::TypeInfo& t =                                                                   \
        ::engine::BuildStructType<Outer::Inner>(#Outer "." #Inner, &Outer::Inner::Reflect);                \
    return t;                                                                                              \
  }                                                                                                        \
  void Outer::Inner::Reflect([[maybe_unused]] ::engine::TypeBuilder<Outer::Inner>& r)

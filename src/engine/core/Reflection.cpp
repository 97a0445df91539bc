/*
 * Keeps the program-wide tables of reflected types and enum names, and runs the operations that
 * reach an object's members through them. `TypeRegistry::Add` puts each type in the tables under
 * its plain name, qualified name and C++ type, and the `Find` functions look it up there.
 * Operations on an object start at its `Type()` and follow the `base` links. They pass the object
 * through the declaring type's `fromObject` first, because field and method accessors cast a bare
 * `void*` to that type. The tables have no locking.
 */
#include "engine/core/Assert.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Registry {
  // Held by pointer so a `TypeInfo` keeps its address while the vector grows; the maps, `base`
  // links and cached `StaticType()` references depend on that.
  std::vector<std::unique_ptr<TypeInfo>> types;
  // Plain names held by one type; a plain name two types share is in `ambiguous` instead.
  std::unordered_map<std::string, TypeInfo*> byName;
  std::unordered_map<std::string, std::vector<const TypeInfo*>> ambiguous;
  std::unordered_map<std::string, TypeInfo*> byQualifiedName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
};
Registry& Reg() {
  static Registry r;
  return r;
}
// "engine::Camera" for engine::Camera; the compiler's own name where it cannot be spelled out.
std::string QualifiedName(const std::type_index& type, const std::string& fallback) {
#if __has_include(<cxxabi.h>)
  int status = 0;
  // The returned buffer is malloc'ed and belongs to the caller, hence the copy into a string and
  // the `free`.
  char* spelled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  if (status == 0 && spelled) {
    std::string out = spelled;
    std::free(spelled);
    return out;
  }
  std::free(spelled);
#endif
  return fallback;
}

std::unordered_map<std::type_index, std::vector<std::string>>& Enums() {
  static std::unordered_map<std::type_index, std::vector<std::string>> e;
  return e;
}
}  // namespace

std::shared_ptr<Object> LoadContext::Resolve(int64_t id) const {
  auto it = ids.find(id);
  return it == ids.end() ? nullptr : it->second;
}

void LoadContext::Error(const std::string& what) const {
  const_cast<LoadContext*>(this)->errors++;
  Log::Error("{}: object \"{}\": field \"{}\": {}", file, objectName, fieldName, what);
}

// Compares addresses, which works because `Add` asserts a single `TypeInfo` per C++ type.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// Searches from the most derived type upwards, so a derived field hides a base field of the same
// name. The result points into `fields` and is invalidated if that vector grows.
const FieldInfo* TypeInfo::FindField(const std::string& field) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& method) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == method) return &m;
  return nullptr;
}

std::vector<std::pair<const TypeInfo*, const FieldInfo*>> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<std::pair<const TypeInfo*, const FieldInfo*>> out;
  // The chain was collected derived first, e.g. [C, B, Object], so walking it backwards yields
  // Object's fields, then B's, then C's.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields) out.emplace_back(*it, &f);
  return out;
}

TypeInfo& TypeRegistry::RegisterRoot(const std::string& name) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->cppType = typeid(Object);
  info->fromObject = [](Object* o) -> void* { return o; };
  return Add(std::move(info));
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

// The entry arrives before its fields and methods: the builders fill them in afterwards through
// the returned reference.
TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  Registry& r = Reg();
  TypeInfo* raw = info.get();
  ENGINE_ASSERT(!r.byType.count(raw->cppType), "one C++ type registered twice");
  if (raw->qualifiedName.empty()) raw->qualifiedName = QualifiedName(raw->cppType, raw->name);
  const TypeRegistry& g = Global();
  // `listing_` is above zero while `Register<T>()` runs, which also covers bases pulled in by T.
  // After sealing, only a first use outside such a call gets here.
  if (g.sealed_ && g.listing_ == 0) {
    Log::Error("type {} is used but its library's RegisterTypes does not list it", raw->qualifiedName);
    ENGINE_ASSERT(false, "a library type missing from its library's RegisterTypes");
  }
  // Checked before `byName`: once two types share a name it is gone from `byName`, so a third
  // would otherwise be filed as unique. With a::Probe and b::Probe, the second moves both here and
  // the third is appended.
  if (auto it = r.ambiguous.find(raw->name); it != r.ambiguous.end()) {
    it->second.push_back(raw);
  } else if (auto named = r.byName.find(raw->name); named != r.byName.end()) {
    r.ambiguous[raw->name] = {named->second, raw};
    r.byName.erase(named);
  } else {
    r.byName[raw->name] = raw;
  }
  r.byQualifiedName[raw->qualifiedName] = raw;
  r.byType[raw->cppType] = raw;
  r.types.push_back(std::move(info));
  return *raw;
}

// Marks only the listed type. A base registered along the way stays unmarked until it is listed
// itself inside an `EngineKinds` scope.
void TypeRegistry::MarkListed(const TypeInfo& info) {
  TypeInfo* own = Reg().byType.at(info.cppType);
  if (engineKinds_ > 0) own->suppliedByEngine = true;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
  Registry& r = Reg();
  if (auto it = r.byName.find(name); it != r.byName.end()) return it->second;
  if (auto it = r.byQualifiedName.find(name); it != r.byQualifiedName.end()) return it->second;
  if (auto it = r.ambiguous.find(name); it != r.ambiguous.end()) {
    std::string names;
    for (const TypeInfo* t : it->second) names += (names.empty() ? "" : ", ") + t->qualifiedName;
    Log::Error("type name \"{}\" is ambiguous ({}): name the type with its namespace", name, names);
  }
  return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  auto it = Reg().byType.find(type);
  return it == Reg().byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& t : Reg().types) out.push_back(t.get());
  return out;
}

// Registering the same enum again replaces its names.
void EnumNames::Register(std::type_index type, std::vector<std::string> names) { Enums()[type] = std::move(names); }
const std::vector<std::string>* EnumNames::Find(std::type_index type) {
  auto it = Enums().find(type);
  return it == Enums().end() ? nullptr : &it->second;
}

// Walks the chain itself instead of using `FindMethod`, since it also needs the declaring type for
// `fromObject`. An argument of an unsuitable kind still counts as a call: text passed to an int
// parameter arrives as 0.
bool InvokeByName(Object& target, const std::string& method, const MethodArg& arg) {
  const TypeInfo& type = target.Type();
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == method) {
        m.invoke(t->fromObject(&target), arg);
        return true;
      }
  Log::Error("{} has no method \"{}\" to call", type.name, method);
  return false;
}

bool HasMethod(const Object& target, const std::string& method) { return target.Type().FindMethod(method) != nullptr; }

// References are copied as they are, so `dst` then points at the same objects as `src` until
// `RemapReferences` redirects them.
void CopyFields(const Object& src, Object& dst) {
  if (&src.Type() != &dst.Type()) {
    Log::Error("cannot copy fields of {} into {}", src.Type().name, dst.Type().name);
    return;
  }
  for (auto [t, f] : src.Type().AllFields())
    f->copy(t->fromObject(const_cast<Object*>(&src)), t->fromObject(&dst));
}

void RemapReferences(Object& obj, const RemapFn& remap) {
  for (auto [t, f] : obj.Type().AllFields())
    if (f->holdsReferences) f->remap(t->fromObject(&obj), remap);
}

// A `Ref` shares ownership, so two objects referring to each other would keep both in memory
// unless these fields are emptied. Lists of references are emptied too, not filled with nulls.
void ClearReferences(Object& obj) {
  for (auto [t, f] : obj.Type().AllFields())
    if (f->holdsReferences) f->clearReferences(t->fromObject(&obj));
}

// Fields absent from `data` keep their current value. An unknown key is counted as an error and
// reading continues with the next one.
void ReadFields(Object& obj, const DataReader& data, LoadContext& ctx, const std::vector<std::string>& reserved) {
  const TypeInfo& type = obj.Type();
  data.ForEachMember([&](const std::string& key, const DataReader& value) {
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) return;
    ctx.fieldName = key;
    const TypeInfo* owner = nullptr;
    const FieldInfo* field = nullptr;
    // The `break` leaves only the inner loop; the `!field` test ends the outer one, with `owner`
    // kept for the `fromObject` call below.
    for (const TypeInfo* t = &type; t && !field; t = t->base)
      for (const auto& f : t->fields)
        if (f.name == key) {
          field = &f;
          owner = t;
          break;
        }
    if (!field) {
      ctx.Error("unknown field of " + type.name);
      return;
    }
    field->read(owner->fromObject(&obj), value, ctx);
  });
  // Keeps later errors on this context from being blamed on the last field read.
  ctx.fieldName.clear();
}

}  // namespace engine

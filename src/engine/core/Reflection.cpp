#include "engine/core/Assert.h"
#include "engine/core/Reflection.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Registry {
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::unordered_map<std::string, TypeInfo*> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
};
Registry& Reg() {
  static Registry r;
  return r;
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

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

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

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  Registry& r = Reg();
  TypeInfo* raw = info.get();
  ENGINE_ASSERT(!r.byName.count(raw->name), "two types registered under one name");
  r.byName[raw->name] = raw;
  r.byType[raw->cppType] = raw;
  r.types.push_back(std::move(info));
  return *raw;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
  auto it = Reg().byName.find(name);
  return it == Reg().byName.end() ? nullptr : it->second;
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

void EnumNames::Register(std::type_index type, std::vector<std::string> names) { Enums()[type] = std::move(names); }
const std::vector<std::string>* EnumNames::Find(std::type_index type) {
  auto it = Enums().find(type);
  return it == Enums().end() ? nullptr : &it->second;
}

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

void ClearReferences(Object& obj) {
  for (auto [t, f] : obj.Type().AllFields())
    if (f->holdsReferences) f->clearReferences(t->fromObject(&obj));
}

void ReadFields(Object& obj, const Json& json, LoadContext& ctx, const std::vector<std::string>& reserved) {
  const TypeInfo& type = obj.Type();
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (std::find(reserved.begin(), reserved.end(), it.key()) != reserved.end()) continue;
    ctx.fieldName = it.key();
    const TypeInfo* owner = nullptr;
    const FieldInfo* field = nullptr;
    for (const TypeInfo* t = &type; t && !field; t = t->base)
      for (const auto& f : t->fields)
        if (f.name == it.key()) {
          field = &f;
          owner = t;
          break;
        }
    if (!field) {
      ctx.Error("unknown field of " + type.name);
      continue;
    }
    field->read(owner->fromObject(&obj), it.value(), ctx);
  }
  ctx.fieldName.clear();
}

bool ReadFloats(const Json& j, float* out, int n, const char* const* keys) {
  if (j.is_array()) {
    if (static_cast<int>(j.size()) < n) {
      // Shorter arrays fill the leading components (a 2-vector for a 3-vector).
      if (j.size() < 2) return false;
    }
    for (int i = 0; i < n && i < static_cast<int>(j.size()); ++i) {
      if (!j[i].is_number()) return false;
      out[i] = j[i].get<float>();
    }
    return true;
  }
  if (j.is_object()) {
    for (int i = 0; i < n; ++i)
      if (j.contains(keys[i])) {
        if (!j[keys[i]].is_number()) return false;
        out[i] = j[keys[i]].get<float>();
      }
    return true;
  }
  return false;
}

namespace {
const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};
const char* const kRect[] = {"x", "y", "width", "height"};
}  // namespace

void FieldCodec<Vec2>::Read(const Json& j, Vec2& v, LoadContext& c) {
  float f[2] = {v.x, v.y};
  if (!ReadFloats(j, f, 2, kXyzw)) return c.Error("expected [x, y]");
  v = {f[0], f[1]};
}
void FieldCodec<Vec3>::Read(const Json& j, Vec3& v, LoadContext& c) {
  float f[3] = {v.x, v.y, v.z};
  if (!ReadFloats(j, f, 3, kXyzw)) return c.Error("expected [x, y, z]");
  v = {f[0], f[1], f[2]};
}
void FieldCodec<Rect>::Read(const Json& j, Rect& v, LoadContext& c) {
  float f[4] = {v.x, v.y, v.width, v.height};
  if (!ReadFloats(j, f, 4, kRect)) return c.Error("expected [x, y, width, height]");
  v = {f[0], f[1], f[2], f[3]};
}
void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return c.Error("expected a colour like \"#RRGGBB\"");
    try {
      unsigned value = static_cast<unsigned>(std::stoul(s, nullptr, 16));
      if (s.size() == 6) value = (value << 8) | 0xFF;
      v = Color::FromHex(value);
    } catch (...) {
      c.Error("expected a colour like \"#RRGGBB\"");
    }
    return;
  }
  float f[4] = {v.r, v.g, v.b, 1.0f};
  if (!ReadFloats(j, f, 4, kRgba)) return c.Error("expected [r, g, b, a]");
  v = {f[0], f[1], f[2], f[3]};
}
void FieldCodec<Quat>::Read(const Json& j, Quat& v, LoadContext& c) {
  if (j.is_number()) {
    v = Quat::FromZDegrees(j.get<float>());
    return;
  }
  if (j.is_array() && j.size() == 3) {
    float f[3] = {0, 0, 0};
    if (!ReadFloats(j, f, 3, kXyzw)) return c.Error("expected euler degrees [x, y, z]");
    v = Quat::FromEulerDegrees({f[0], f[1], f[2]});
    return;
  }
  float f[4] = {0, 0, 0, 1};
  if (!ReadFloats(j, f, 4, kXyzw)) return c.Error("expected z degrees, [x, y, z] degrees or [x, y, z, w]");
  v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
}

}  // namespace engine

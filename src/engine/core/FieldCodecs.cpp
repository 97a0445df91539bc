// The non-template parts of the field codecs declared in Reflection.h.
#include <string>

#include "engine/core/JsonData.h"
#include "engine/core/Reflection.h"

namespace engine {

// A number is taken too: 0 gives false and 0.5 gives true. Anything else is reported and leaves v
// as it was.
void FieldCodec<bool>::Read(const DataReader& d, bool& v, LoadContext& c) {
  if (d.IsBool()) v = d.AsBool();
  else if (d.IsNumber()) v = d.AsNumber() != 0;
  else c.Error("expected a boolean");
}

bool ReadNumber(const DataReader& d, double& out, LoadContext& c) {
  if (d.IsNumber()) out = d.AsNumber();
  else if (d.IsBool()) out = d.AsBool() ? 1 : 0;
  else {
    c.Error("expected a number");
    return false;
  }
  return true;
}

// A name is turned into its position in the registered list, so with names A, B, C the string "B"
// gives 1. An integer is stored as given.
bool ReadEnum(const DataReader& d, std::type_index type, int& out, LoadContext& c) {
  if (d.IsInteger()) {
    out = static_cast<int>(d.AsInteger());
    return true;
  }
  if (d.IsString()) {
    const std::string name = d.AsString();
    if (auto* names = EnumNames::Find(type)) {
      for (size_t i = 0; i < names->size(); ++i)
        if ((*names)[i] == name) {
          out = static_cast<int>(i);
          return true;
        }
    }
    c.Error("unknown enumeration value \"" + name + "\"");
    return false;
  }
  c.Error("expected an enumeration value");
  return false;
}

void FieldCodec<std::string>::Read(const DataReader& d, std::string& v, LoadContext& c) {
  if (d.IsString()) v = d.AsString();
  else c.Error("expected a string");
}

// Reports nothing, so that each codec can word its own error. Components missing from the data
// keep what the caller put in `out`. A failure may come after some elements were written, which is
// why the codecs read into a local array and copy it over only on success.
bool ReadFloats(const DataReader& d, float* out, int n, const char* const* keys) {
  if (d.IsList()) {
    // Shorter lists fill the leading components (a 2-vector for a 3-vector).
    if (static_cast<int>(d.Size()) < n && d.Size() < 2) return false;
    // With n = 3, [1, 2] keeps the third value, [1] and [] were refused above, and in [1, 2, 3, 4]
    // the 4 is ignored.
    for (int i = 0; i < n && i < static_cast<int>(d.Size()); ++i) {
      DataReader e = d.At(i);
      if (!e.IsNumber() || !NumberAs(e.AsNumber(), out[i])) return false;
    }
    return true;
  }
  if (d.IsObject()) {
    // Absent keys are skipped: {"y": 5} read over (1, 2, 3) gives (1, 5, 3), and an empty object
    // succeeds without a change.
    for (int i = 0; i < n; ++i)
      if (d.Has(keys[i])) {
        DataReader e = d.Member(keys[i]);
        if (!e.IsNumber() || !NumberAs(e.AsNumber(), out[i])) return false;
      }
    return true;
  }
  return false;
}

void WriteFloats(DataWriter w, const float* values, int n) {
  w.EmptyList();
  for (int i = 0; i < n; ++i) w.Append().Number(values[i]);
}

namespace {
// ReadFloats uses one index for the key and the float, so the order here must match the arrays in
// the codecs. Vec2 and Vec3 use just the first entries of this table.
const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};
const char* const kRect[] = {"x", "y", "width", "height"};
}  // namespace

void FieldCodec<Vec2>::Read(const DataReader& d, Vec2& v, LoadContext& c) {
  float f[2] = {v.x, v.y};
  if (!ReadFloats(d, f, 2, kXyzw)) return c.Error("expected [x, y]");
  v = {f[0], f[1]};
}
void FieldCodec<Vec2>::Write(const Vec2& v, DataWriter w) {
  const float f[] = {v.x, v.y};
  WriteFloats(w, f, 2);
}

void FieldCodec<Vec3>::Read(const DataReader& d, Vec3& v, LoadContext& c) {
  float f[3] = {v.x, v.y, v.z};
  if (!ReadFloats(d, f, 3, kXyzw)) return c.Error("expected [x, y, z]");
  v = {f[0], f[1], f[2]};
}
void FieldCodec<Vec3>::Write(const Vec3& v, DataWriter w) {
  const float f[] = {v.x, v.y, v.z};
  WriteFloats(w, f, 3);
}

void FieldCodec<Rect>::Read(const DataReader& d, Rect& v, LoadContext& c) {
  float f[4] = {v.x, v.y, v.width, v.height};
  if (!ReadFloats(d, f, 4, kRect)) return c.Error("expected [x, y, width, height]");
  v = {f[0], f[1], f[2], f[3]};
}
void FieldCodec<Rect>::Write(const Rect& v, DataWriter w) {
  const float f[] = {v.x, v.y, v.width, v.height};
  WriteFloats(w, f, 4);
}

void FieldCodec<Color>::Read(const DataReader& d, Color& v, LoadContext& c) {
  if (d.IsString()) {
    std::string s = d.AsString();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return c.Error("expected a colour like \"#RRGGBB\"");
    try {
      unsigned value = static_cast<unsigned>(std::stoul(s, nullptr, 16));
      // Six digits carry no alpha: FF8000 is shifted to FF800000 and filled to FF8000FF, which is
      // opaque.
      if (s.size() == 6) value = (value << 8) | 0xFF;
      v = Color::FromHex(value);
    } catch (...) {
      c.Error("expected a colour like \"#RRGGBB\"");
    }
    return;
  }
  // Alpha starts at 1 and not at v.a, so [r, g, b] gives an opaque colour whatever was there
  // before.
  float f[4] = {v.r, v.g, v.b, 1.0f};
  if (!ReadFloats(d, f, 4, kRgba)) return c.Error("expected [r, g, b, a]");
  v = {f[0], f[1], f[2], f[3]};
}
void FieldCodec<Color>::Write(const Color& v, DataWriter w) {
  const float f[] = {v.r, v.g, v.b, v.a};
  WriteFloats(w, f, 4);
}

void FieldCodec<Quat>::Read(const DataReader& d, Quat& v, LoadContext& c) {
  if (d.IsNumber()) {
    float degrees = 0;
    if (!NumberAs(d.AsNumber(), degrees)) return c.Error("the angle is out of range");
    v = Quat::FromZDegrees(degrees);
    return;
  }
  // Has to come before the general read, which would take three numbers as the x, y, z of a
  // quaternion.
  if (d.IsList() && d.Size() == 3) {
    float f[3] = {0, 0, 0};
    if (!ReadFloats(d, f, 3, kXyzw)) return c.Error("expected euler degrees [x, y, z]");
    v = Quat::FromEulerDegrees({f[0], f[1], f[2]});
    return;
  }
  // Starts from no rotation rather than from v, so {"z": 1} becomes (0, 0, 1, 1), a quarter turn
  // about z once normalized.
  float f[4] = {0, 0, 0, 1};
  if (!ReadFloats(d, f, 4, kXyzw)) return c.Error("expected z degrees, [x, y, z] degrees or [x, y, z, w]");
  v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
}
void FieldCodec<Quat>::Write(const Quat& v, DataWriter w) {
  const float f[] = {v.x, v.y, v.z, v.w};
  WriteFloats(w, f, 4);
}

// Null data is a valid empty reference and gives no error; the other ways to get null back are
// reported.
std::shared_ptr<Object> ReadReference(const DataReader& d, const TypeInfo* wanted, std::type_index cppType,
                                      LoadContext& c) {
  if (d.IsNull()) return nullptr;
  if (d.IsInteger() || d.Member("ref").IsInteger()) {
    int64_t id = d.IsObject() ? d.Member("ref").AsInteger() : d.AsInteger();
    std::shared_ptr<Object> found = c.Resolve(id);
    if (!found) c.Error("dangling reference to id " + std::to_string(id));
    return found;
  }
  if (d.IsString()) {
    const std::string path = d.AsString();
    std::shared_ptr<Object> found = LoadAssetForField(path, wanted, cppType);
    if (!found) c.Error("cannot load asset \"" + path + "\"");
    return found;
  }
  c.Error("expected a reference ({\"ref\": id} or an asset path)");
  return nullptr;
}

namespace {
// While this is null, LoadAssetForField gives null for each path and ReadReference reports it, so
// the loader has to be set before data with asset paths is read.
AssetFieldLoader g_assetFieldLoader = nullptr;
}

void SetAssetFieldLoader(AssetFieldLoader loader) { g_assetFieldLoader = loader; }

std::shared_ptr<Object> LoadAssetForField(const std::string& path, const TypeInfo* wanted, std::type_index cppType) {
  return g_assetFieldLoader ? g_assetFieldLoader(path, wanted, cppType) : nullptr;
}

void WriteReference(const Object* o, DataWriter w) {
  if (o) w.String(o->name);
  else w.Null();
}

void ReportWrongReferenceType(LoadContext& c) { c.Error("reference has the wrong type"); }

bool ExpectList(const DataReader& d, LoadContext& c) {
  if (d.IsList()) return true;
  c.Error("expected a list");
  return false;
}

// The data drives the loop: fields it does not mention keep their values, and an unknown key is
// reported while the rest is still read. `value` must point to the struct that `type` describes.
void ReadStructFields(const TypeInfo& type, void* value, const DataReader& d, LoadContext& c) {
  if (!d.IsObject()) {
    c.Error("expected an object");
    return;
  }
  d.ForEachMember([&](const std::string& key, const DataReader& member) {
    const FieldInfo* f = type.FindField(key);
    if (!f) c.Error("unknown field \"" + key + "\" of " + type.name);
    else f->read(value, member, c);
  });
}

void WriteStructFields(const TypeInfo& type, const void* value, DataWriter w) {
  w.EmptyObject();
  for (const auto& f : type.fields) f.write(value, w.Member(f.name));
}

void RemapStructFields(const TypeInfo& type, void* value, const RemapFn& fn) {
  for (const auto& f : type.fields)
    if (f.holdsReferences) f.remap(value, fn);
}

void ClearStructFields(const TypeInfo& type, void* value) {
  for (const auto& f : type.fields)
    if (f.holdsReferences) f.clearReferences(value);
}

// Judges each required field by what it would write: null or an empty string is missing, while 0,
// false or an empty list counts as set.
std::vector<std::string> MissingRequiredFields(const Object& obj) {
  std::vector<std::string> missing;
  for (const auto& [owner, field] : obj.Type().AllFields()) {
    if (!field->required) continue;
    Json value;
    // The cast is there for fromObject; the write itself only reads obj, since `write` accepts a
    // const pointer.
    field->write(owner->fromObject(const_cast<Object*>(&obj)), WriteJson(value));
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) missing.push_back(field->name);
  }
  return missing;
}

}  // namespace engine

/*
 * Builds object trees from JSON and keeps the list of scenes. Builder works in two passes: the
 * first creates objects and components and registers their ids, the second reads component fields,
 * which may refer to any id in the file. LoadInto, for scenes, and Assets, for templates, both
 * come through Parse, and a template named in a file is loaded through Assets and cloned.
 * BuildList reads build.json on first use and maps names and indexes to paths, and its catalog
 * offers this to the engine.
 */
#include "engine/data/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/JsonData.h"
#include "engine/core/Log.h"
#include "engine/core/SceneCatalog.h"
#include "engine/data/Assets.h"

namespace engine {
namespace {

// Keys of a component entry that the Builder handles itself; they are passed to ReadFields so it
// does not take them for fields.
const std::vector<std::string> kComponentReserved = {"type", "id"};

// A component whose fields wait for the second pass. The json pointer refers into the document
// being built, which must outlive Build.
struct PendingFields {
  std::shared_ptr<Object> target;
  const Json* json;
  std::string objectName;
};

// Serves one file: ids are collected per Builder, so those inside a template do not clash with
// those of the file that uses it.
class Builder {
 public:
  explicit Builder(const std::string& file) { ctx_.file = file; }

  std::vector<std::shared_ptr<SceneObject>> Build(const Json& root) {
    std::vector<std::shared_ptr<SceneObject>> roots;
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
      Log::Error("{}: expected {{\"objects\": [...]}}", ctx_.file);
      return roots;
    }
    // An entry that is not an object is logged and skipped; the others still load.
    for (const auto& o : root["objects"])
      if (auto obj = BuildObject(o, nullptr)) roots.push_back(obj);
    // Fields are read once every object exists, so references resolve in any order.
    for (auto& p : pending_) {
      ctx_.objectName = p.objectName;
      ReadFields(*p.target, *p.json, ctx_, kComponentReserved);
    }
    return roots;
  }

 private:
  // Creates one object with its components and children, depth first. Children are attached
  // through the parent argument, so only the top level uses the return value.
  std::shared_ptr<SceneObject> BuildObject(const Json& j, Transform* parent) {
    if (!j.is_object()) {
      Log::Error("{}: an entry of \"objects\" is not an object", ctx_.file);
      return nullptr;
    }
    std::string name = j.value("name", std::string("Object"));
    ctx_.objectName = name;
    std::shared_ptr<SceneObject> obj;
    if (j.contains("template")) {
      const Json& t = j["template"];
      Ref<SceneObject> tpl = t.is_string() ? Assets::LoadTemplate(t.get<std::string>()) : nullptr;
      if (tpl.get()) {
        obj = CloneTree(*tpl);
        // A copy keeps its template's name unless the entry gives one.
        if (!j.contains("name")) name = obj->name;
      } else {
        ctx_.fieldName = "template";
        ctx_.Error("cannot load the template");
        ctx_.fieldName.clear();
      }
    }
    // Also reached when the template could not be loaded: a plain object takes its place, so the
    // entry's children and ids still exist.
    if (!obj) obj = SceneObject::New(name);
    obj->name = name;
    // The world pose is not kept, because positions in the file are relative to the parent.
    if (parent) obj->transform().SetParent(parent, false);
    if (j.contains("id")) Register(j["id"], obj);

    // Runs after the template copy is made, so values in the entry override those of the template.
    ReadHeader(j, *obj);
    if (j.contains("components")) {
      if (!j["components"].is_array()) {
        ctx_.fieldName = "components";
        ctx_.Error("expected a list");
        ctx_.fieldName.clear();
      } else {
        // A template copy's own components, each matched by at most one entry.
        std::vector<Component*> fromTemplate;
        // Collected before any entry is handled, so components added by this list are not matched
        // by later entries. If the template has one component of a type and the list has two, the
        // first entry sets it and the second adds another.
        if (j.contains("template"))
          for (const auto& c : obj->components()) fromTemplate.push_back(c.get());
        for (const auto& c : j["components"]) BuildComponent(c, *obj, fromTemplate);
      }
    }
    if (j.contains("children") && j["children"].is_array())
      for (const auto& c : j["children"]) BuildObject(c, &obj->transform());
    return obj;
  }

  void ReadHeader(const Json& j, SceneObject& obj) {
    // Looks up a key and, as a side effect, notes it in the context so that errors raised while
    // reading it name the field.
    auto field = [&](const char* key) -> const Json* {
      if (!j.contains(key)) return nullptr;
      ctx_.fieldName = key;
      return &j[key];
    };
    if (auto* v = field("tag")) {
      FieldCodec<std::string>::Read(ReadJson(*v), obj.tag, ctx_);
      if (!Tags::IsKnown(obj.tag)) ctx_.Error("unknown tag \"" + obj.tag + "\"");
    }
    if (auto* v = field("layer")) {
      if (v->is_string()) {
        int l = Layers::Find(v->get<std::string>());
        // An unknown layer name leaves the layer as it was, whereas an unknown tag is reported but
        // still stored.
        if (l < 0) ctx_.Error("unknown layer \"" + v->get<std::string>() + "\"");
        else obj.layer = l;
      } else {
        FieldCodec<int>::Read(ReadJson(*v), obj.layer, ctx_);
      }
    }
    if (auto* v = field("active")) {
      bool a = true;
      FieldCodec<bool>::Read(ReadJson(*v), a, ctx_);
      obj.SetActive(a);
    }
    Transform& t = obj.transform();
    if (auto* v = field("position")) {
      // Starts from the current value, which on a template copy is the template's own.
      Vec3 p = t.localPosition();
      FieldCodec<Vec3>::Read(ReadJson(*v), p, ctx_);
      t.SetLocalPosition(p);
    }
    if (auto* v = field("rotation")) {
      Quat q = t.localRotation();
      FieldCodec<Quat>::Read(ReadJson(*v), q, ctx_);
      t.SetLocalRotation(q);
    }
    if (auto* v = field("scale")) {
      Vec3 s = t.localScale();
      // A single number scales evenly: 2 stands for 2 on all three axes.
      if (v->is_number()) s = Vec3::One() * v->get<float>();
      else FieldCodec<Vec3>::Read(ReadJson(*v), s, ctx_);
      t.SetLocalScale(s);
    }
    ctx_.fieldName.clear();
  }

  // Finds or adds the component and queues its fields; nothing is read into it yet. A bad entry is
  // logged and skipped without affecting the rest.
  void BuildComponent(const Json& c, SceneObject& obj, std::vector<Component*>& fromTemplate) {
    ctx_.objectName = obj.name;
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      ctx_.fieldName = "components";
      ctx_.Error("a component entry needs a \"type\"");
      ctx_.fieldName.clear();
      return;
    }
    std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->IsA(Component::StaticType())) {
      ctx_.fieldName = "type";
      ctx_.Error("unknown component type \"" + typeName + "\"");
      ctx_.fieldName.clear();
      return;
    }
    Component* comp = nullptr;
    // An object already has its transform, so an entry of this type sets its fields instead of
    // adding a second one.
    if (type == &Transform::StaticType()) {
      comp = &obj.transform();
    } else {
      // On a template copy, an entry of a type the copy has sets that component's fields.
      for (auto it = fromTemplate.begin(); it != fromTemplate.end(); ++it)
        if (&(*it)->Type() == type) {
          comp = *it;
          fromTemplate.erase(it);
          break;
        }
      if (!comp) comp = obj.Add(*type);
    }
    if (!comp) return;
    // Registered in the first pass, since fields of other components may refer to this id in the
    // second.
    if (c.contains("id")) Register(c["id"], comp->shared_from_this());
    pending_.push_back({comp->shared_from_this(), &c, obj.name});
  }

  void Register(const Json& id, std::shared_ptr<Object> o) {
    if (!id.is_number_integer()) {
      ctx_.fieldName = "id";
      ctx_.Error("an id must be an integer");
      ctx_.fieldName.clear();
      return;
    }
    int64_t key = id.get<int64_t>();
    if (ctx_.ids.count(key)) {
      ctx_.fieldName = "id";
      ctx_.Error("duplicate id " + std::to_string(key));
      ctx_.fieldName.clear();
    }
    // After a duplicate is reported, the later object takes over the id.
    ctx_.ids[key] = std::move(o);
  }

  LoadContext ctx_;
  std::vector<PendingFields> pending_;
};

}  // namespace

bool SceneLoader::ReadFile(const std::string& fullPath, std::string& out) {
  // Binary mode passes the bytes through without line-end conversion. An empty file counts as read
  // and is then rejected by Parse as invalid JSON.
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    Log::Error("cannot read {}", fullPath);
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

std::vector<std::shared_ptr<SceneObject>> SceneLoader::ParseJson(const Json& json, const std::string& file) {
  // The pending field pointers refer into json, which stays alive for the whole of Build. The
  // objects returned do not need it.
  Builder b(file);
  return b.Build(json);
}

std::vector<std::shared_ptr<SceneObject>> SceneLoader::Parse(const std::string& text, const std::string& file) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    Log::Error("{}: not valid JSON", file);
    return {};
  }
  return ParseJson(j, file);
}

// The result tells whether the file could be read. Errors in its content are logged, and the
// objects that could be built are handed to the scene.
bool SceneLoader::LoadInto(Scene& scene, const std::string& path) {
  std::string text;
  if (!ReadFile(Assets::FullPath(path), text)) return false;
  auto roots = Parse(text, path);
  for (auto& r : roots) scene.Adopt(r);
  return true;
}

// ---------------------------------------------------------------------------
namespace {
std::vector<std::string>& Scenes() {
  static std::vector<std::string> scenes;
  static bool loaded = false;
  if (!loaded) {
    // Set before the call, because Reload asks for this list again and would otherwise come back
    // here without end.
    loaded = true;
    BuildList::Reload();
  }
  return scenes;
}
}  // namespace

void BuildList::Reload() {
  // Covers the opposite entry: if Reload is called first, Scenes() calls it a second time, and
  // that inner call must return at once so that the outer one fills the list.
  static bool inReload = false;
  if (inReload) return;
  inReload = true;
  auto& s = Scenes();
  s.clear();
  std::string text;
  if (SceneLoader::ReadFile(Assets::FullPath("build.json"), text)) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.contains("scenes") || !j["scenes"].is_array()) {
      Log::Error("build.json: expected {{\"scenes\": [paths]}}");
    } else {
      // Entries that are not strings are skipped, so the scenes after them move up by one index.
      for (const auto& e : j["scenes"])
        if (e.is_string()) s.push_back(e.get<std::string>());
    }
  }
  inReload = false;
}

int BuildList::Count() { return static_cast<int>(Scenes().size()); }

std::string BuildList::PathOf(int index) {
  auto& s = Scenes();
  // Any index outside the list, -1 included, gives an empty path, which the catalog's LoadInto
  // takes as failure.
  return index >= 0 && index < static_cast<int>(s.size()) ? s[index] : std::string();
}

std::string BuildList::NameOf(int index) { return Assets::NameOf(PathOf(index)); }

int BuildList::IndexOf(const std::string& nameOrIndex) {
  auto& s = Scenes();
  // Text made only of digits is an index, not a name. With three scenes, "2" gives 2 and "3" gives
  // -1.
  if (!nameOrIndex.empty() && nameOrIndex.find_first_not_of("0123456789") == std::string::npos) {
    int i = std::stoi(nameOrIndex);
    return i < static_cast<int>(s.size()) ? i : -1;
  }
  // Matches the listed path or the bare file name, so scenes/Menu.json is found as Menu too. The
  // first match wins.
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == nameOrIndex || Assets::NameOf(s[i]) == nameOrIndex) return static_cast<int>(i);
  return -1;
}

namespace {
// The engine's view of the build list: scenes by index, loaded from their files.
class BuildListCatalog final : public SceneCatalog {
 public:
  int IndexOf(const std::string& nameOrIndex) const override { return BuildList::IndexOf(nameOrIndex); }
  std::string NameOf(int index) const override { return BuildList::NameOf(index); }
  bool LoadInto(Scene& scene, int index) const override {
    std::string path = BuildList::PathOf(index);
    return !path.empty() && SceneLoader::LoadInto(scene, path);
  }
};
}  // namespace

// Hands the engine its catalog; the list itself is read when a scene is first looked up, if it has
// not been loaded by then.
void BuildList::Install() { SceneCatalog::Install(std::make_shared<BuildListCatalog>()); }

}  // namespace engine

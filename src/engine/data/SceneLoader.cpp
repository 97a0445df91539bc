/*
 * Turns a JSON scene text into live object trees, and keeps the list of scenes that the engine
 * loads by index or name. Building takes two passes over the document: the first creates objects
 * and components and records their ids, the second reads component fields from a list of pending
 * entries. Parse and ParseJson hand back roots that belong to no scene yet, and LoadInto gives
 * them to one. The build list is read from build.json on first use and cached. A small catalogue
 * class forwards the engine's scene requests to it and then to LoadInto.
 */
#include "engine/data/SceneLoader.h"

#include <charconv>

#include "engine/core/BoundedFile.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonData.h"
#include "engine/core/Log.h"
#include "engine/core/SceneCatalog.h"
#include "engine/data/Assets.h"

namespace engine {
namespace {

// BuildComponent consumes these two keys itself, and ReadFields is given them as names apart from
// the component's own fields.
const std::vector<std::string> kComponentReserved = {"type", "id"};

// A component whose fields wait for the second pass. `json` points into the caller's document,
// which must outlive Build. The name is copied because the context has moved on to other objects
// by the time the fields are read.
struct PendingFields {
  std::shared_ptr<Object> target;
  const Json* json;
  std::string objectName;
};

// The most objects one file may make, template copies included, and the deepest nesting of
// "children" (template copies count with their own depth). Past either the rest of the file is
// left out with an error, so a hostile file can neither exhaust memory nor overflow the stack.
constexpr std::size_t kMaxObjects = 10000;
constexpr int kMaxNesting = 64;

// The number of objects in a tree and its depth (1 for a lone object), counted without recursion.
std::pair<std::size_t, int> TreeSize(const SceneObject& root) {
  std::size_t count = 0;
  int deepest = 0;
  // Each entry carries its own depth. A root with two children, one of which has a child, gives a
  // count of 4 and a depth of 3.
  std::vector<std::pair<const SceneObject*, int>> stack{{&root, 1}};
  while (!stack.empty()) {
    auto [o, depth] = stack.back();
    stack.pop_back();
    ++count;
    deepest = std::max(deepest, depth);
    for (const Transform* c : o->transform().children()) stack.push_back({&c->object(), depth + 1});
  }
  return {count, deepest};
}

// Holds the state of one file: ids, object count and pending fields add up over Build and are not
// reset, so each file needs a new Builder.
class Builder {
 public:
  explicit Builder(const std::string& file) { ctx_.file = file; }

  std::vector<std::shared_ptr<SceneObject>> Build(const Json& root, const SceneLoader::ObjectsMade& objectsMade) {
    std::vector<std::shared_ptr<SceneObject>> roots;
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
      Log::Error("{}: expected {{\"objects\": [...]}}", ctx_.file);
      return roots;
    }
    // Objects are built in file order (each before its children) from an explicit stack, so
    // the depth of a file costs no stack space.
    struct Entry {
      // `json` points into the document, and a null `parent` marks an entry of the top-level list.
      const Json* json;
      Transform* parent;
      int depth;
    };
    std::vector<Entry> stack;
    const Json& objects = root["objects"];
    // Pushed in reverse so that the first entry is popped first. With [A, B], A is popped, its
    // children go on top of B, and the whole tree of A is done before B starts.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) stack.push_back({&*it, nullptr, 1});
    // Reaching the object limit ends the loop but not the method: objects made so far are kept and
    // their fields are still read.
    while (!stack.empty() && !full_) {
      const Entry e = stack.back();
      stack.pop_back();
      std::shared_ptr<SceneObject> obj = Guarded([&] { return BuildObject(*e.json, e.parent, e.depth); });
      // Children are pushed further down, so an object that could not be built takes its whole
      // subtree with it.
      if (!obj) continue;
      if (!e.parent) roots.push_back(obj);
      const Json& j = *e.json;
      if (!j.contains("children") || !j["children"].is_array() || j["children"].empty()) continue;
      // An object at level 64 is itself kept; it is its children, at level 65, that are dropped.
      if (e.depth >= kMaxNesting) {
        ctx_.objectName = obj->name;
        ctx_.fieldName = "children";
        ctx_.Error(fmt::format("nested deeper than {} levels; its children are left out", kMaxNesting));
        ctx_.fieldName.clear();
        continue;
      }
      const Json& children = j["children"];
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({&*it, &obj->transform(), e.depth + 1});
    }
    // Also runs when the object limit cut the file short, but not when the document had no
    // "objects" list, since that returns earlier.
    if (objectsMade) objectsMade(roots);
    // Fields are read once every object exists, so references resolve in any order.
    for (auto& p : pending_) {
      // The context still names the object built last, so the name is put back for errors in these
      // fields.
      ctx_.objectName = p.objectName;
      ReadFields(*p.target, *p.json, ctx_, kComponentReserved);
    }
    return roots;
  }

 private:
  // Counts `count` more objects; false (after one error for the file) when that passes the limit.
  bool Reserve(std::size_t count) {
    // The limit itself is allowed: with 9990 objects made, a template of 10 still fits and one of
    // 11 does not. A refused count is not added.
    if (objectCount_ + count <= kMaxObjects) {
      objectCount_ += count;
      return true;
    }
    Log::Error("{}: more than {} objects (template copies included); the objects from \"{}\" on are left out",
               ctx_.file, kMaxObjects, ctx_.objectName);
    full_ = true;
    return false;
  }

  std::shared_ptr<SceneObject> BuildObject(const Json& j, Transform* parent, int depth) {
    if (!j.is_object()) {
      Log::Error("{}: an entry of \"objects\" is not an object", ctx_.file);
      return nullptr;
    }
    // This default also stays in place when "name" is present but is not a text.
    std::string name = "Object";
    if (j.contains("name")) {
      if (j["name"].is_string()) {
        name = j["name"].get<std::string>();
      } else {
        ctx_.objectName = name;
        ctx_.fieldName = "name";
        ctx_.Error("a name must be a text");
        ctx_.fieldName.clear();
      }
    }
    ctx_.objectName = name;
    std::shared_ptr<SceneObject> obj;
    if (j.contains("template")) {
      const Json& t = j["template"];
      // A "template" that is not a text ends up as null too, so it shares the error below. The
      // entry then goes on as a plain new object instead of being dropped.
      Ref<SceneObject> tpl = t.is_string() ? Assets::LoadTemplate(t.get<std::string>()) : nullptr;
      if (tpl.get()) {
        const auto [count, treeDepth] = TreeSize(*tpl);
        // The copy's root sits at `depth`, so its deepest object is at depth - 1 + treeDepth. At
        // depth 60 a template 5 levels deep reaches 64 and fits, while one of 6 levels reaches 65
        // and is refused.
        if (depth - 1 + treeDepth > kMaxNesting) {
          ctx_.fieldName = "template";
          ctx_.Error(fmt::format("the copy of \"{}\" would be nested deeper than {} levels; the object is left out",
                                 t.get<std::string>(), kMaxNesting));
          ctx_.fieldName.clear();
          return nullptr;
        }
        // Both limits are checked before CloneTree, so a template that is too large is not copied
        // at all.
        if (!Reserve(count)) return nullptr;
        obj = CloneTree(*tpl);
        // Without a "name" of its own the entry keeps the template's name; otherwise the
        // assignment below would replace it with the default.
        if (!j.contains("name")) name = obj->name;
      } else {
        ctx_.fieldName = "template";
        ctx_.Error("cannot load the template");
        ctx_.fieldName.clear();
      }
    }
    if (!obj && !Reserve(1)) return nullptr;
    if (!obj) obj = SceneObject::New(name);
    obj->name = name;
    if (!j.contains("name") || !j["name"].is_string()) name = obj->name;
    if (parent) obj->transform().SetParent(parent, false);
    if (j.contains("id")) Register(j["id"], obj);

    ReadHeader(j, *obj);
    if (j.contains("components")) {
      if (!j["components"].is_array()) {
        ctx_.fieldName = "components";
        ctx_.Error("expected a list");
        ctx_.fieldName.clear();
      } else {
        // A template copy's own components, each matched by at most one entry.
        std::vector<Component*> fromTemplate;
        // Collected before the loop adds anything, so a component added by one entry cannot be
        // picked up by a later entry of the same type.
        if (j.contains("template"))
          for (const auto& c : obj->components()) fromTemplate.push_back(c.get());
        for (const auto& c : j["components"]) BuildComponent(c, *obj, fromTemplate);
      }
    }
    return obj;
  }

  // Runs one object's building; a JSON value of the wrong kind that a step did not expect
  // is logged with the file and object, and that object is left out.
  template <class F>
  std::shared_ptr<SceneObject> Guarded(F build) {
    try {
      return build();
    } catch (const Json::exception& e) {
      // The field name still tells which key was being read when the exception came. It is cleared
      // afterwards so it does not label errors of the next object.
      ctx_.Error(std::string("unreadable value (") + e.what() + ")");
      ctx_.fieldName.clear();
      return nullptr;
    }
  }

  // Applies the object's own keys right away, since none of them refers to another object. A
  // missing key leaves the present value, which on a template copy is the template's. The `field`
  // helper also sets the context's field name, so errors raised by the codecs name the key.
  void ReadHeader(const Json& j, SceneObject& obj) {
    auto field = [&](const char* key) -> const Json* {
      if (!j.contains(key)) return nullptr;
      ctx_.fieldName = key;
      return &j[key];
    };
    if (auto* v = field("tag")) {
      FieldCodec<std::string>::Read(ReadJson(*v), obj.tag, ctx_);
      // An unknown tag is reported but stays set, while an unknown layer name below leaves the
      // layer as it was.
      if (!Tags::IsKnown(obj.tag)) ctx_.Error("unknown tag \"" + obj.tag + "\"");
    }
    if (auto* v = field("layer")) {
      if (v->is_string()) {
        int l = Layers::Find(v->get<std::string>());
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
      // Read into a copy of the current value and passed on through the setter, so a part the
      // codec does not write keeps its old value.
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
      float uniform = 1;
      // A single number scales all axes alike: 2 gives One() * 2. A number that does not fit a
      // float is reported and the current scale stays.
      if (v->is_number()) {
        if (NumberAs(v->get<double>(), uniform)) s = Vec3::One() * uniform;
        else ctx_.Error("the number is out of range");
      } else {
        FieldCodec<Vec3>::Read(ReadJson(*v), s, ctx_);
      }
      t.SetLocalScale(s);
    }
    ctx_.fieldName.clear();
  }

  // Finds or adds the component for one entry and queues its fields for the second pass. An entry
  // with a missing or unknown type is logged and skipped, and the object's other entries still
  // count.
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
    // The object already has its transform, so such an entry sets fields on that one instead of
    // adding another.
    if (type == &Transform::StaticType()) {
      comp = &obj.transform();
    } else {
      // On a template copy, an entry of a type the copy has sets that component's fields.
      for (auto it = fromTemplate.begin(); it != fromTemplate.end(); ++it)
        if (&(*it)->Type() == type) {
          comp = *it;
          // Taken off the list so that it is matched once. If the copy has one component of a type
          // and the file has two entries for it, the first sets that component and the second adds
          // a new one.
          fromTemplate.erase(it);
          break;
        }
      if (!comp) comp = obj.Add(*type);
    }
    if (!comp) return;
    if (c.contains("id")) Register(c["id"], comp->shared_from_this());
    pending_.push_back({comp->shared_from_this(), &c, obj.name});
  }

  // Objects and components share one table of ids, so an id must be unique among both within the
  // file.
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
    // After a duplicate id the later object replaces the earlier one in the table.
    ctx_.ids[key] = std::move(o);
  }

  // Shared by both passes. `fieldName` is set just before an error or a read and cleared after it,
  // so a new error path must do the same.
  LoadContext ctx_;
  std::vector<PendingFields> pending_;
  std::size_t objectCount_ = 0;
  bool full_ = false;  // the object limit was reached: nothing more is built
};

}  // namespace

// The pending entries point into `json` only while Build runs, so the caller may drop the document
// once this returns.
std::vector<std::shared_ptr<SceneObject>> SceneLoader::ParseJson(const Json& json, const std::string& file,
                                                                 const ObjectsMade& objectsMade) {
  Builder b(file);
  return b.Build(json, objectsMade);
}

std::vector<std::shared_ptr<SceneObject>> SceneLoader::Parse(const std::string& text, const std::string& file,
                                                             bool* usable, const ObjectsMade& objectsMade) {
  if (usable) *usable = false;
  // With exceptions switched off, bad text comes back as a discarded value, which is tested next.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    Log::Error("{}: not valid JSON", file);
    return {};
  }
  // The same test as in Build. It tells a broken file from an empty scene: {"objects": []} is
  // usable yet gives no roots.
  if (usable) *usable = j.is_object() && j.contains("objects") && j["objects"].is_array();
  return ParseJson(j, file, objectsMade);
}

bool SceneLoader::LoadInto(Scene& scene, const std::string& path) {
  std::string text;
  if (!ReadAssetFile(Assets::FullPath(path), FileKind::Scene, text)) return false;
  bool usable = false;
  auto roots = Parse(text, path, &usable);
  for (auto& r : roots) scene.Adopt(r);
  return usable;
}

// ---------------------------------------------------------------------------
namespace {
// The list is read on first use. `loaded` is set before the call because Reload itself asks for
// this list and would otherwise recurse.
std::vector<std::string>& Scenes() {
  static std::vector<std::string> scenes;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    BuildList::Reload();
  }
  return scenes;
}
}  // namespace

void BuildList::Reload() {
  static bool inReload = false;
  // When Reload is the first call of all, Scenes() below calls it again. This check ends that
  // inner call; without it the file would be read twice.
  if (inReload) return;
  inReload = true;
  auto& s = Scenes();
  // Cleared before reading, so a missing or malformed build.json leaves an empty list, not the
  // previous one.
  s.clear();
  std::string text;
  if (ReadAssetFile(Assets::FullPath("build.json"), FileKind::BuildList, text)) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.contains("scenes") || !j["scenes"].is_array()) {
      Log::Error("build.json: expected {{\"scenes\": [paths]}}");
    } else {
      // A bad entry keeps its place (an empty path), so the build indices after it hold.
      const Json& scenes = j["scenes"];
      for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].is_string() && !scenes[i].get<std::string>().empty()) {
          s.push_back(scenes[i].get<std::string>());
        } else {
          Log::Error("build.json: entry {} of \"scenes\" is {}, not a scene path; build index {} has no scene",
                     i, scenes[i].is_string() ? "an empty text" : std::string("a ") + scenes[i].type_name(), i);
          s.emplace_back();
        }
      }
    }
  }
  inReload = false;
}

int BuildList::Count() { return static_cast<int>(Scenes().size()); }

std::string BuildList::PathOf(int index) {
  auto& s = Scenes();
  // An empty text means either an index out of range or an entry that was bad in build.json.
  return index >= 0 && index < static_cast<int>(s.size()) ? s[index] : std::string();
}

std::string BuildList::NameOf(int index) { return Assets::NameOf(PathOf(index)); }

// A text of digits alone is taken as an index and is not compared with names, so "2" means build
// index 2 even if some scene file is called 2.json. Other texts match a full path or a scene name,
// and the first match wins.
int BuildList::IndexOf(const std::string& nameOrIndex) {
  auto& s = Scenes();
  if (!nameOrIndex.empty() && nameOrIndex.find_first_not_of("0123456789") == std::string::npos) {
    int i = -1;
    auto [end, ec] = std::from_chars(nameOrIndex.data(), nameOrIndex.data() + nameOrIndex.size(), i);
    // Digits too large for an int, such as 99999999999, end here as unknown.
    if (ec != std::errc() || end != nameOrIndex.data() + nameOrIndex.size()) return -1;
    return i < static_cast<int>(s.size()) && !s[i].empty() ? i : -1;
  }
  // Without this check an empty text would match the blank place of a bad entry.
  if (nameOrIndex.empty()) return -1;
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

// The catalogue holds no data of its own, so a later Reload shows through it at once.
void BuildList::Install() { SceneCatalog::Install(std::make_shared<BuildListCatalog>()); }

}  // namespace engine

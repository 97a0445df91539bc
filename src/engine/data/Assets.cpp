/*
 * Loads assets by path below a root folder and keeps the results until Clear. Load picks the way
 * by the C++ type asked for: a registered loader first, then a template's object or one of its
 * components, and otherwise a JSON record. Templates have their own cache, which LoadTemplate
 * fills and Load draws on. Both caches take an entry before its fields are read, so that assets
 * may refer to each other, and both remember failures as null.
 */
#include "engine/data/Assets.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "engine/core/BoundedFile.h"
#include "engine/core/FolderListing.h"
#include "engine/core/JsonData.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"

namespace engine {
namespace {
struct AssetState {
  std::string root;
  std::unordered_map<std::type_index, Assets::Loader> loaders;
  std::unordered_map<std::string, std::shared_ptr<Object>> cache;  // key: type + path
  std::unordered_map<std::string, std::shared_ptr<SceneObject>> templates;
};
AssetState& A() {
  static AssetState s = [] {
    AssetState st;
    const char* env = std::getenv("CRATERED_ASSETS");
    // A set but empty variable counts as unset, and the built-in folder is used.
    st.root = env && *env ? env : CRATERED_ASSET_DIR;
    return st;
  }();
  return s;
}
// Gives one file one cache key: ".\tanks\a.json" becomes "tanks/a.json". Only leading "./" parts
// are dropped; ".." and a "./" further in stay.
std::string Normalize(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  while (p.rfind("./", 0) == 0) p = p.substr(2);
  return p;
}
}  // namespace

const std::string& Assets::Root() { return A().root; }
void Assets::SetRoot(const std::string& root) {
  // Stored before the reload, so paths resolved during it use the new root.
  A().root = root;
  BuildList::Reload();
}

std::string Assets::FullPath(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_absolute()) return path;
  return (std::filesystem::path(A().root) / Normalize(path)).string();
}

// Drops the folders and the last extension: "tanks/heavy.json" gives "heavy".
std::string Assets::NameOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// A loader takes precedence over the template and record handling in Load for its exact type.
void Assets::RegisterLoader(std::type_index type, Loader loader) { A().loaders[type] = std::move(loader); }

Ref<SceneObject> Assets::LoadTemplate(const std::string& rawPath) {
  std::string path = Normalize(rawPath);
  auto& t = A().templates;
  // Also finds a template whose fields are still being read, and a remembered failure, which comes
  // back as an empty reference.
  if (auto it = t.find(path); it != t.end()) return Ref<SceneObject>(it->second);
  // A template being built cannot be a part of itself: a loop of "template" keys would
  // never end.
  static std::set<std::string> building;
  // Reached only while the objects of the template do not exist yet; after that the lookup above
  // answers.
  if (building.count(path)) {
    Log::Error("{}: the template is needed while it is being built (templates made from each other in a loop); "
               "not loaded", path);
    return {};
  }
  building.insert(path);
  // Erases the mark on every way out, an exception included. It holds a reference to path, which
  // is declared earlier and so outlives it.
  struct Built {
    const std::string& path;
    ~Built() { building.erase(path); }
  } built{path};
  std::string text;
  std::shared_ptr<SceneObject> root;
  if (ReadAssetFile(FullPath(path), FileKind::Template, text)) {
    // Once its objects exist (before their fields are read) the template is handed out, so
    // a record it refers to may refer back to it.
    auto roots = SceneLoader::Parse(text, path, nullptr, [&](const std::vector<std::shared_ptr<SceneObject>>& made) {
      if (!made.empty()) t[path] = made.front();
    });
    if (roots.empty()) {
      Log::Error("{}: template has no objects", path);
    } else {
      root = roots.front();
      // Extra roots belong to no scene and are not stored in the cache, so their trees are
      // released here.
      for (size_t i = 1; i < roots.size(); ++i) {
        Log::Warning("{}: a template has one root; object \"{}\" is ignored", path, roots[i]->name);
        Scene::ReleaseDetachedTree(*roots[i]);
      }
    }
  }
  // Looks the key up afresh, as nested loads may have added entries meanwhile. If no root came
  // out, this also replaces an entry made early with null.
  t[path] = root;  // a failure is remembered too, so it is reported once
  return Ref<SceneObject>(root);
}

std::shared_ptr<Object> Assets::Load(const std::string& rawPath, const TypeInfo* wanted, std::type_index cppType) {
  std::string path = Normalize(rawPath);
  AssetState& s = A();
  // The type is part of the key because one path can give different results: the template's object
  // for one type, a component of it for another.
  std::string key = std::string(cppType.name()) + "|" + path;
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;

  std::shared_ptr<Object> result;
  bool recordReported = false;
  if (auto l = s.loaders.find(cppType); l != s.loaders.end()) {
    result = l->second(path);
  } else if (wanted && wanted->IsA(SceneObject::StaticType())) {
    result = LoadTemplate(path).shared();
  } else if (wanted && wanted->IsA(Component::StaticType())) {
    Ref<SceneObject> tpl = LoadTemplate(path);
    if (tpl.get()) {
      Component* c = tpl->Get(*wanted);
      // Shares ownership with the template's own component, so this is the template's instance and
      // not a copy.
      if (c) result = c->shared_from_this();
      else Log::Error("{}: the template has no {}", path, wanted->name);
    }
  } else {
    // A record: {"type": "TankInfo", field: value...}.
    std::string text;
    if (ReadAssetFile(FullPath(path), FileKind::Record, text)) {
      // With exceptions turned off, a syntax error gives a discarded value, which is tested first
      // below.
      Json j = Json::parse(text, nullptr, false);
      const TypeInfo* type = nullptr;
      if (j.is_discarded()) {
        Log::Error("{}: not valid JSON", path);
      } else if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        Log::Error("{}: a record needs {{\"type\": ...}}", path);
      } else if (!(type = TypeRegistry::Find(j["type"].get<std::string>())) || !type->create) {
        Log::Error("{}: unknown record type \"{}\"", path, j["type"].get<std::string>());
      } else if (wanted && !type->IsA(*wanted)) {
        Log::Error("{}: is a {}, not a {}", path, type->name, wanted->name);
      } else {
        result = type->create();
        result->name = NameOf(path);
        // Cached before its fields are read, so records may refer to each other.
        s.cache[key] = result;
        LoadContext ctx;
        ctx.file = path;
        ctx.objectName = result->name;
        ReadFields(*result, j, ctx, {"type"});
        // Checked only after the fields are read, when a value still missing can no longer arrive.
        std::vector<std::string> missing = MissingRequiredFields(*result);
        if (!missing.empty()) {
          std::string names;
          // For the fields hp and speed this builds "hp", "speed" with the quotes included.
          for (const auto& m : missing) names += (names.empty() ? "\"" : ", \"") + m + "\"";
          Log::Error("{}: the {} record has no value for its required field{} {}; it is not used", path, type->name,
                     missing.size() > 1 ? "s" : "", names);
          // The early cache entry still holds the object here; the assignment at the end
          // overwrites it with null.
          result.reset();
        }
      }
    }
    // A record's own error already names the file; the generic line below is for the rest.
    recordReported = true;
  }
  if (!result && !recordReported) Log::Error("cannot load asset \"{}\"", path);
  // A null is stored as well, so a later request for a failed asset returns at once, with no
  // second read or message, until Clear.
  s.cache[key] = result;
  return result;
}

// Asks for plain Object with no wanted type, so records of any registered kind are accepted. Files
// that fail to load are left out of the result.
std::vector<std::shared_ptr<Object>> Assets::LoadFolder(const std::string& folder) {
  std::vector<std::shared_ptr<Object>> out;
  std::string error;
  const auto files = ListFolder(FullPath(folder), ".json", error);
  if (!error.empty()) Log::Error("cannot list asset folder {}: {}", folder, error);
  for (auto& f : files)
    if (auto o = Load(Normalize(folder) + "/" + f.filename().string(), nullptr, typeid(Object))) out.push_back(o);
  return out;
}

// Both loops need the maps still filled, so the maps are emptied last. References are cut first
// because objects that own each other through shared pointers would never reach a count of zero by
// emptying the maps alone.
void Assets::Clear() {
  AssetState& s = A();
  for (auto& [path, root] : s.templates)
    if (root) Scene::ReleaseDetachedTree(*root);
  for (auto& [key, obj] : s.cache)
    if (obj) ClearReferences(*obj);
  s.templates.clear();
  s.cache.clear();
}

}  // namespace engine

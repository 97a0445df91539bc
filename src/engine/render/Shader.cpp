/*
 * Turns the shader JSON files into a table of shared, read-only Shader objects and answers lookups
 * by name. Find and Default both go through Loaded, which fills the table on first use, after
 * Reload, or when the asset root has changed. A file that cannot be read or parsed is left out,
 * and the rest still load.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/BoundedFile.h"
#include "engine/core/FolderListing.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace engine {
namespace {

constexpr const char* kDefaultName = "sprite";

struct ShaderTable {
  std::string root;  // asset root the table was read from
  bool loaded = false;
  std::map<std::string, std::shared_ptr<const Shader>> byName;
  std::set<std::string> reportedMissing;
};

ShaderTable& Table() {
  static ShaderTable t;
  return t;
}

// A missing key leaves `out` at its default and counts as success; a value that is not a string,
// or not in `names`, is logged and gives false.
template <class E>
bool ParseName(const nlohmann::json& j, const char* key, std::initializer_list<std::pair<const char*, E>> names,
               E& out, const std::string& file) {
  if (!j.contains(key)) return true;
  if (j[key].is_string()) {
    for (auto& [n, v] : names)
      if (j[key].get<std::string>() == n) {
        out = v;
        return true;
      }
  }
  Log::Error("Shader file {}: unknown \"{}\" value {}", file, key, j[key].dump());
  return false;
}

std::shared_ptr<Shader> ParseShader(const nlohmann::json& j, const std::string& file) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
    Log::Error("Shader file {}: expected an object with a \"name\"", file);
    return nullptr;
  }
  auto s = std::make_shared<Shader>();
  s->name = j["name"].get<std::string>();
  bool ok = ParseName<BlendMode>(j, "blend",
                                 {{"Alpha", BlendMode::Alpha},
                                  {"Additive", BlendMode::Additive},
                                  {"Replace", BlendMode::Replace},
                                  {"Erase", BlendMode::Erase},
                                  {"StampKeepAlpha", BlendMode::StampKeepAlpha}},
                                 s->blend, file);
  // With `&=` this call runs even when the blend was wrong, so a file with two bad values gets
  // both logged in one load.
  ok &= ParseName<ShaderTint>(
      j, "tint", {{"None", ShaderTint::None}, {"Color", ShaderTint::Color}, {"Emission", ShaderTint::Emission}},
      s->tint, file);
  if (j.contains("texture")) s->usesTexture = j["texture"].is_boolean() && j["texture"].get<bool>();
  if (j.contains("vertexColor")) s->usesVertexColor = j["vertexColor"].is_boolean() && j["vertexColor"].get<bool>();
  return ok ? s : nullptr;
}

void LoadTable(ShaderTable& t) {
  t.byName.clear();
  t.reportedMissing.clear();
  t.root = Assets::Root();
  // Set before the folder is read, so a failed listing is not retried at every lookup, only after
  // Reload or a change of root.
  t.loaded = true;
  std::string error;
  const auto files = ListFolder(Assets::FullPath("shaders"), ".json", error);
  if (!error.empty()) Log::Error("Shaders: cannot list the folder {}: {}", Assets::FullPath("shaders"), error);
  for (const auto& f : files) {
    std::string text;
    if (!ReadAssetFile(f.string(), FileKind::Shader, text)) continue;
    // The last argument turns exceptions off: bad JSON comes back as a discarded value.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
      Log::Error("Shader file {}: not valid JSON", f.string());
      continue;
    }
    if (auto s = ParseShader(j, f.filename().string())) {
      if (t.byName.count(s->name)) Log::Warning("Shader \"{}\" is defined twice; {} wins", s->name, f.string());
      t.byName[s->name] = s;
    }
  }
}

ShaderTable& Loaded() {
  ShaderTable& t = Table();
  if (!t.loaded || t.root != Assets::Root()) LoadTable(t);
  return t;
}

}  // namespace

std::shared_ptr<const Shader> Shader::Find(const std::string& name) {
  ShaderTable& t = Loaded();
  if (auto it = t.byName.find(name); it != t.byName.end()) return it->second;
  // insert gives true only for a name not yet in the set; loading the table again clears the set,
  // so the name can then be reported once more.
  if (t.reportedMissing.insert(name).second) Log::Error("Shader \"{}\" not found", name);
  return nullptr;
}

std::shared_ptr<const Shader> Shader::Default() {
  ShaderTable& t = Loaded();
  if (auto it = t.byName.find(kDefaultName); it != t.byName.end()) return it->second;
  // Relies on the defaults in the class: Alpha blend, texture and vertex colours on, tint Color.
  // Changing those changes this fallback.
  static const std::shared_ptr<const Shader> builtIn = [] {
    auto s = std::make_shared<Shader>();
    s->name = kDefaultName;
    return s;
  }();
  return builtIn;
}

// Shaders already handed out stay alive, unchanged, through their shared pointers.
void Shader::Reload() { Table().loaded = false; }

}  // namespace engine

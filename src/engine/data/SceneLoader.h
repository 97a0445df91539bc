#pragma once
// Scenes and templates from JSON files, and the build list of scenes.
//
// A file holds {"objects": [ ... ]}; each object has "name", optional "id", "tag",
// "layer" (name or number), "active", "position", "rotation" (z degrees or a
// quaternion), "scale", "components" ([{"type": T, "id": n, field: value...}]),
// "children" (objects) and optionally "template" (a path: the object starts as a copy
// of that template; its "components" entries then set fields on the copy's
// components of that type, or add new ones). References: {"ref": id} inside the file,
// a path string for assets. Errors name the file, object and field; the rest loads.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/core/Scene.h"

namespace engine {

namespace SceneLoader {
// Loads the objects of `path` into `scene` and runs their lifecycle steps.
bool LoadInto(Scene& scene, const std::string& path);
// Parses objects from JSON text (for tests and tools); `file` names it in errors.
std::vector<std::shared_ptr<SceneObject>> Parse(const std::string& text, const std::string& file);
std::vector<std::shared_ptr<SceneObject>> ParseJson(const Json& json, const std::string& file);
// Reads a whole file; false and an error when it cannot be read.
bool ReadFile(const std::string& fullPath, std::string& out);
}  // namespace SceneLoader

// assets/build.json: {"scenes": ["scenes/MainMenu.json", ...]} by build index.
namespace BuildList {
// Makes the build list the engine's scene catalogue (scene loads by index or name).
void Install();
void Reload();
int Count();
std::string PathOf(int index);   // empty when out of range
std::string NameOf(int index);   // the scene's name (file name without extension)
int IndexOf(const std::string& nameOrIndex);  // -1 when unknown
}  // namespace BuildList

}  // namespace engine

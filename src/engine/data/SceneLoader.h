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
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/core/Scene.h"

namespace engine {

namespace SceneLoader {
// Loads the objects of `path` into `scene` and runs their lifecycle steps. False (with an
// error naming the file) when the file cannot be read, is not JSON or holds no "objects"
// list; errors inside single objects are logged and the rest loads.
bool LoadInto(Scene& scene, const std::string& path);
// Parses objects from JSON text (for tests and tools); `file` names it in errors.
// `usable`, when given, is set to whether the text was a scene at all. `objectsMade`, when
// given, sees the root objects once they all exist, before any field is read.
using ObjectsMade = std::function<void(const std::vector<std::shared_ptr<SceneObject>>&)>;
std::vector<std::shared_ptr<SceneObject>> Parse(const std::string& text, const std::string& file,
                                                bool* usable = nullptr, const ObjectsMade& objectsMade = {});
std::vector<std::shared_ptr<SceneObject>> ParseJson(const Json& json, const std::string& file,
                                                    const ObjectsMade& objectsMade = {});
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

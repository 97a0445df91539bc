#pragma once
// Assets under assets/: pictures, sounds, fonts, templates and records, named by their
// path relative to the asset root. An asset's name is its file name without extension.
// Loaded once and shared.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine::Assets {

const std::string& Root();
void SetRoot(const std::string& root);
// Full file path of an asset path.
std::string FullPath(const std::string& path);
// The asset's name: file name without directories and extension.
std::string NameOf(const std::string& path);

using Loader = std::function<std::shared_ptr<Object>(const std::string& path)>;
// Registers how assets of a C++ type are loaded (pictures, sounds, fonts...).
void RegisterLoader(std::type_index type, Loader loader);

// Loads (or returns the cached) asset; null with a logged error when it cannot.
std::shared_ptr<Object> Load(const std::string& path, const TypeInfo* wanted, std::type_index cppType);
template <class T>
Ref<T> Load(const std::string& path) {
  return Ref<T>(std::dynamic_pointer_cast<T>(Load(path, TypeRegistry::Find(typeid(T)), typeid(T))));
}
// A template: the root of an object tree kept outside the scene.
Ref<SceneObject> LoadTemplate(const std::string& path);
// Every record asset (JSON with a "type") in a folder, in file-name order.
std::vector<std::shared_ptr<Object>> LoadFolder(const std::string& folder);

// Drops cached assets (templates are released so nothing leaks).
void Clear();

}  // namespace engine::Assets

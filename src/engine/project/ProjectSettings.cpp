/*
 * Reads the project's JSON file into a plain struct and then hands its values to the engine's
 * global registries. Loading changes nothing outside the struct, so settings can be read without
 * taking effect until they are applied. A file that fails to load gives empty settings, and
 * applying those registers nothing.
 */
#include "engine/project/ProjectSettings.h"

#include <nlohmann/json.hpp>

#include "engine/ads/PanelAdBackend.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/SortingLayers.h"
#include "engine/store/DataDirectory.h"

namespace engine {

ProjectSettings ProjectSettings::Load(const std::string& path) {
  ProjectSettings settings;
  std::string text;
  if (!ReadAssetFile(path, FileKind::Settings, text)) return settings;
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next check
  // catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("{}: project settings are not a JSON object; using the engine's defaults", path);
    return settings;
  }
  // The contains test has to come first, since [] on a non-const JSON object inserts a null for a
  // missing key.
  auto text_of = [&](const char* key, std::string& out) {
    if (!j.contains(key)) return;
    if (j[key].is_string()) out = j[key].get<std::string>();
    else Log::Error("{}: \"{}\" must be a string", path, key);
  };
  auto names_of = [&](const char* key, std::vector<std::string>& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_array()) {
      Log::Error("{}: \"{}\" must be a list of names", path, key);
      return;
    }
    // A bad entry is skipped alone; the other names keep their order.
    for (const auto& n : j[key]) {
      if (n.is_string()) out.push_back(n.get<std::string>());
      else Log::Error("{}: an entry of \"{}\" is not a name: {}", path, key, n.dump());
    }
  };
  text_of("title", settings.title);
  text_of("dataFolder", settings.dataFolder);
  text_of("advertiser", settings.advertiser);
  names_of("tags", settings.tags);
  names_of("sortingLayers", settings.sortingLayers);
  if (j.contains("layers")) {
    if (!j["layers"].is_object()) {
      Log::Error("{}: \"layers\" must map names to numbers", path);
    } else {
      for (auto it = j["layers"].begin(); it != j["layers"].end(); ++it) {
        // 8 is taken, while 8.0, "8" and 32 are logged and left out.
        if (it.value().is_number_integer() && it.value().get<int>() >= 0 && it.value().get<int>() <= 31)
          settings.layers.emplace_back(it.key(), it.value().get<int>());
        else Log::Error("{}: layer \"{}\" needs a number from 0 to 31", path, it.key());
      }
    }
  }
  return settings;
}

void ProjectSettings::Apply() const {
  for (const auto& [name, number] : layers) Layers::Register(number, name);
  for (const std::string& tag : tags) Tags::Register(tag);
  // An empty value counts as not given, so "" or [] in the file acts like a missing key and the
  // setter is not called.
  if (!sortingLayers.empty()) SortingLayers::SetOrder(sortingLayers);
  if (!dataFolder.empty()) SetDataFolderName(dataFolder);
  if (!advertiser.empty()) PanelAdBackend::SetAdvertiser(advertiser);
}

ProjectSettings InstallProject() {
  ProjectSettings settings = ProjectSettings::Load(Assets::Root() + "/project.json");
  settings.Apply();
  BuildList::Install();
  return settings;
}

}  // namespace engine

#pragma once
// The game's own facts that the engine's mechanisms work with, read from a small settings
// file (assets/project.json): window title, data folder name, the ad stand-in's advertiser
// name, physics layers by number, tags, and sorting layers in drawing order.
//
//   {"title": "...", "dataFolder": "...", "advertiser": "...",
//    "layers": {"Ground": 8, ...}, "tags": ["Player", ...], "sortingLayers": ["Background", "Default", ...]}
//
// Every key is optional. A missing or broken file, or a bad entry, is logged naming the file
// and leaves the engine's defaults (layer 0 and sorting layer "Default", the tag "Untagged").
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct ProjectSettings {
  std::string title;
  std::string dataFolder;
  std::string advertiser;
  std::vector<std::pair<std::string, int>> layers;
  std::vector<std::string> tags;
  std::vector<std::string> sortingLayers;

  // Reads `path`; what cannot be read is logged and left empty.
  static ProjectSettings Load(const std::string& path);
  // Registers the layers, tags and sorting layers and sets the data folder name and the
  // advertiser name. The window title is the caller's to pass on.
  void Apply() const;
};

// Loads assets/project.json from the asset root, applies it and makes the build list the
// engine's scene catalogue: what a program of this game does before it starts an engine.
ProjectSettings InstallProject();

}  // namespace engine
